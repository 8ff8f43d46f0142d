#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/runtime/engine_types.h"
#include "game/game_module.h"

// The tests see the same types as the executable: the engine's, then the game's.
int main(int argc, char** argv) {
    gloam::RegisterEngineTypes(gloam::TypeRegistry::Global());
    game::RegisterGame(gloam::TypeRegistry::Global());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
