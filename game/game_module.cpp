#include "game/game_module.h"

#include "engine/core/type_registry.h"
#include "game/framework/framework_module.h"
#include "game/player/player_module.h"
#include "game/services/services_module.h"

namespace game {

void RegisterGame(gloam::TypeRegistry& registry) {
    // Each game folder adds its Register call here as it lands.
    CorvaneFramework::RegisterFramework(registry);
    CorvaneFramework::RegisterServices(registry);
    RegisterPlayer(registry);
}

}  // namespace game
