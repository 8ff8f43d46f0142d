#pragma once

namespace gloam {
class TypeRegistry;
}

// The use convention and its interactables: doors, the key, the box, the locked-door hint, reveal triggers, and the switch, fuse-box and terminal puzzles.
void RegisterInteraction(gloam::TypeRegistry& registry);
