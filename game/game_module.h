#pragma once

namespace gloam {
class TypeRegistry;
}

namespace game {

// Registers every game component and data asset type, the game's boot hooks and its static resets.
void RegisterGame(gloam::TypeRegistry& registry);

}  // namespace game
