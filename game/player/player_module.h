#pragma once

namespace gloam {
class TypeRegistry;
}

// The player's components: look and movement bindings, the flashlight and the night-vision device,
// health, and the switches that freeze and release the player around pause and cutscenes.
void RegisterPlayer(gloam::TypeRegistry& registry);
