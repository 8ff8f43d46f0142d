/*
 * Fills the global type registry with the engine's types, then the game's.
 */
#include "bench/game_types.h"

#include "engine/core/type_registry.h"
#include "engine/runtime/engine_types.h"
#include "game/game_module.h"

namespace gloam::bench {

void RegisterGameTypesOnce() {
    // The static's initializer runs on the first call only, so later calls register nothing twice.
    static const bool registered = [] {
        RegisterEngineTypes(TypeRegistry::Global());
        game::RegisterGame(TypeRegistry::Global());
        return true;
    }();
    (void)registered;
}

}  // namespace gloam::bench
