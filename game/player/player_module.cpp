#include "game/player/player_module.h"

#include "engine/core/type_registry.h"
#include "game/player/cut_switches.h"
#include "game/player/pause_guards.h"
#include "game/player/player_health.h"
#include "game/player/run_alf_hand.h"

void RegisterPlayer(gloam::TypeRegistry& registry) {
    // Look and movement bindings.

    // The flashlight, the night-vision device and its batteries.

    // Health, death and reload.
    registry.AddComponent<PlayerHealth>("PlayerHealth");

    // Freeze and release around pause and cutscenes.
    registry.AddComponent<RunAlfHand>("RunAlfHand");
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
    registry.AddComponent<RunHandOnAfterUse>("RunHandOnAfterUse");
    registry.AddComponent<RunHandOffAfterUse>("RunHandOffAfterUse");
    (void)registry;
}
