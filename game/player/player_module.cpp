#include "game/player/player_module.h"

#include "engine/core/type_registry.h"

void RegisterPlayer(gloam::TypeRegistry& registry) {
    // Look and movement bindings.

    // The flashlight, the night-vision device and its batteries.

    // Health, death and reload.

    // Freeze and release around pause and cutscenes.
    (void)registry;
}
