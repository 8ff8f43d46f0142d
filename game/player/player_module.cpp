/*
 * Enters the player's component classes into the type registry, each under a string spelled like
 * its class. RegisterPlayer creates no component and keeps no state; it only passes type and name
 * pairs to the registry it is given. The string is a literal separate from the type, so renaming a
 * class leaves the registered name as it was until the literal is edited too.
 */
#include "game/player/player_module.h"

#include "engine/core/type_registry.h"
#include "game/player/battery_pickup.h"
#include "game/player/camera_free.h"
#include "game/player/camera_wiggle_run.h"
#include "game/player/cut_switches.h"
#include "game/player/damage_on_key.h"
#include "game/player/flash_light.h"
#include "game/player/fps_animation_controller.h"
#include "game/player/key_toggles.h"
#include "game/player/pause_guards.h"
#include "game/player/pause_pollers.h"
#include "game/player/player_camera.h"
#include "game/player/player_health.h"
#include "game/player/player_run_sound.h"
#include "game/player/run_alf_hand.h"
#include "game/player/run_hand.h"
#include "game/player/test_shooter.h"
#include "game/player/use.h"

void RegisterPlayer(gloam::TypeRegistry& registry) {
    // Look and movement bindings.
    registry.AddComponent<FPSAnimationController>("FPSAnimationController");
    registry.AddComponent<Use>("Use");
    registry.AddComponent<RunHand>("RunHand");
    registry.AddComponent<PlayerRunSound>("PlayerRunSound");
    registry.AddComponent<CameraWiggleRun>("CameraWiggleRun");
    registry.AddComponent<JumpingSound>("JumpingSound");
    registry.AddComponent<Fonarik>("Fonarik");
    // Fonarik and FonarikSound read Q independently of each other. The chapter-three pollers
    // switch only the sound, so a pause handled by them leaves Fonarik's own enabled flag alone.
    registry.AddComponent<FonarikSound>("FonarikSound");
    registry.AddComponent<FlyCameraLight>("FlyCameraLight");
    registry.AddComponent<CameraFree>("CameraFree");
    registry.AddComponent<CameraChange>("CameraChange");

    // The flashlight, the night-vision device and its batteries.
    registry.AddComponent<FlashLight>("FlashLight");
    registry.AddComponent<PlayerCamera>("PlayerCamera");
    // CameraSound polls the same touch button as PlayerCamera instead of being called by it, so
    // the pause pollers have to switch both to silence the device fully.
    registry.AddComponent<CameraSound>("CameraSound");
    registry.AddComponent<BatteryHand>("BatteryHand");
    registry.AddComponent<BatteryUse>("BatteryUse");

    // Health, death and reload.
    registry.AddComponent<PlayerHealth>("PlayerHealth");

    // Freeze and release around pause and cutscenes.
    registry.AddComponent<QuickGamePlay>("QuickGamePlay");
    // The concrete Quick and Stop classes are registered, not the templates they derive from. Each
    // does half of the work: a scene with only the Stop member would disable its targets at a
    // pause and have no poller to enable them afterwards.
    registry.AddComponent<StopGamePlay>("StopGamePlay");
    registry.AddComponent<QuickGamePlayWH>("QuickGamePlayWH");
    registry.AddComponent<StopGamePlayWH>("StopGamePlayWH");
    registry.AddComponent<QuickGamePlayChapterThree>("QuickGamePlayChapterThree");
    registry.AddComponent<StopGamePlayChapterThree>("StopGamePlayChapterThree");
    registry.AddComponent<QuickGamePlayDLC>("QuickGamePlayDLC");
    registry.AddComponent<StopGamePlayDLC>("StopGamePlayDLC");
    // The companion-arm pair above switches this hand, while RunHand, registered with the movement
    // bindings, is the one GamePlayPoller switches.
    registry.AddComponent<RunAlfHand>("RunAlfHand");
    // Each guard is registered as its own class because its default constructor is what gives
    // PauseGuard the list of fields to switch.
    registry.AddComponent<ButtonSTFGOff>("ButtonSTFGOff");
    registry.AddComponent<DeleteInteractiveCanalizationOnPause>("DeleteInteractiveCanalizationOnPause");
    registry.AddComponent<DeleteInteractiveCanalizationUpOnPause>("DeleteInteractiveCanalizationUpOnPause");
    registry.AddComponent<DeleteInteractiveCatacombSOnPause>("DeleteInteractiveCatacombSOnPause");
    registry.AddComponent<BeforeCut>("BeforeCut");
    registry.AddComponent<AfterCut>("AfterCut");
    registry.AddComponent<NPCSpeakCut>("NPCSpeakCut");
    registry.AddComponent<NPCSilentCut>("NPCSilentCut");
    registry.AddComponent<AnimatorEnabled>("AnimatorEnabled");
    registry.AddComponent<VisibleGameObject>("VisibleGameObject");
    registry.AddComponent<InvisibleGameObject>("InvisibleGameObject");
    registry.AddComponent<PlayerToMark>("PlayerToMark");
    registry.AddComponent<RunHandOnAfterUse>("RunHandOnAfterUse");
    registry.AddComponent<RunHandOffAfterUse>("RunHandOffAfterUse");

    // Stand-ins of the player's test rooms.
    registry.AddComponent<DamageOnKey>("DamageOnKey");
    registry.AddComponent<TestShooter>("TestShooter");
}
