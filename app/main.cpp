/*
 * Registers the engine's types, then the game's, before passing the whole argv, program name
 * included, to Main.
 */
#include "app/cli.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/engine_types.h"
#include "game/game_module.h"

int main(int argc, char** argv) {
    gloam::RegisterEngineTypes(gloam::TypeRegistry::Global());
    game::RegisterGame(gloam::TypeRegistry::Global());
    return gloam::app::Main(std::vector<std::string>(argv, argv + argc));
}
