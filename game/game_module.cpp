#include "game/game_module.h"

#include "engine/core/type_registry.h"

namespace game {

void RegisterGame(gloam::TypeRegistry& registry) {
    // Each game folder adds its Register call here as it lands.
    (void)registry;
}

}  // namespace game
