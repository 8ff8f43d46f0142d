/*
 * Gathers the registration of the game's folders into one call: RegisterGame hands the same
 * registry to each Register function in turn, the framework first and the services second, and
 * keeps no state of its own.
 */
#include "game/game_module.h"

#include "engine/core/type_registry.h"
#include "game/ai/characters/characters_module.h"
#include "game/ai/combat/combat_module.h"
#include "game/ai/hostile/hostile_module.h"
#include "game/framework/framework_module.h"
#include "game/interaction/interaction_module.h"
#include "game/menus/menus_module.h"
#include "game/player/player_module.h"
#include "game/services/services_module.h"
#include "game/story/cutscene_module.h"
#include "game/story/death_module.h"
#include "game/story/dialog_module.h"

namespace game {

void RegisterGame(gloam::TypeRegistry& registry) {
    // Each game folder adds its Register call here as it lands.
    CorvaneFramework::RegisterFramework(registry);
    CorvaneFramework::RegisterServices(registry);
    RegisterPlayer(registry);
    // Declared at global scope and found by lookup going outward from this namespace; a function
    // of the same name declared in game would hide it.
    RegisterInteraction(registry);
    RegisterCutscenes(registry);
    RegisterDialogs(registry);
    RegisterHostileAi(registry);
    RegisterCombat(registry);
    RegisterMenus(registry);
    RegisterCharacters(registry);
    RegisterDeathTriggers(registry);
}

}  // namespace game
