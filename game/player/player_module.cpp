#include "game/player/player_module.h"

#include "engine/core/type_registry.h"
#include "game/player/battery_pickup.h"
#include "game/player/flash_light.h"
#include "game/player/player_camera.h"

void RegisterPlayer(gloam::TypeRegistry& registry) {
    // Look and movement bindings.

    // The flashlight, the night-vision device and its batteries.
    registry.AddComponent<FlashLight>("FlashLight");
    registry.AddComponent<PlayerCamera>("PlayerCamera");
    registry.AddComponent<CameraSound>("CameraSound");
    registry.AddComponent<BatteryHand>("BatteryHand");
    registry.AddComponent<BatteryUse>("BatteryUse");

    // Health, death and reload.

    // Freeze and release around pause and cutscenes.
    (void)registry;
}
