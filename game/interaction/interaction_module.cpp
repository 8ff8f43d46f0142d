/*
 * Adds the interaction components to the type registry under text names, in three groups: use
 * triggers, use components with their surrounding triggers, and puzzles with the final-state
 * setters. It is one flat run of calls with no conditions, so a single call registers the whole
 * set.
 */
#include "game/interaction/interaction_module.h"

#include "engine/core/type_registry.h"
#include "game/interaction/final_state_setters.h"
#include "game/interaction/puzzle_buttons.h"
#include "game/interaction/reveal_triggers.h"
#include "game/interaction/use_components.h"
#include "game/interaction/use_triggers.h"

void RegisterInteraction(gloam::TypeRegistry& registry) {
    // Use triggers.
    registry.AddComponent<DoorUseTrigger>("DoorUseTrigger");
    // The name is a separate literal that repeats the class name; renaming the class changes the
    // template argument but leaves the string as it was, so the two have to be kept in step by
    // hand.
    registry.AddComponent<DoorWHUseTrigger>("DoorWHUseTrigger");
    registry.AddComponent<KeyUseTrigger>("KeyUseTrigger");
    registry.AddComponent<FlashLightTakeTrigger>("FlashLightTakeTrigger");
    registry.AddComponent<FuseBoxTrigger>("FuseBoxTrigger");
    registry.AddComponent<PosTerminalUseTrigger>("PosTerminalUseTrigger");
    registry.AddComponent<BoxUseTrigger>("BoxUseTrigger");
    registry.AddComponent<CompanionUseTrigger>("CompanionUseTrigger");

    // Use components and the triggers around them.
    registry.AddComponent<DoorUse>("DoorUse");
    registry.AddComponent<DoorWHUse>("DoorWHUse");
    registry.AddComponent<KeyUse>("KeyUse");
    registry.AddComponent<BoxUse>("BoxUse");
    registry.AddComponent<DoorLockedTrigger>("DoorLockedTrigger");
    registry.AddComponent<ReminderTrigger>("ReminderTrigger");
    registry.AddComponent<VisibleGameObjectTrigger>("VisibleGameObjectTrigger");

    // Switch, fuse-box and terminal puzzles.
    registry.AddComponent<CutFlashLight_Button>("CutFlashLight_Button");
    registry.AddComponent<MiniGameFuseBox_Button>("MiniGameFuseBox_Button");
    registry.AddComponent<MiniGameFuseBox_ButtonTwo>("MiniGameFuseBox_ButtonTwo");
    registry.AddComponent<PosTerminal_Button>("PosTerminal_Button");
    registry.AddComponent<PlayerFlashLightAfterCutSix>("PlayerFlashLightAfterCutSix");
    // This setter and EnergyDisable are registered as concrete types; their common base,
    // ActOnceOnActivation, gets no entry in this list.
    registry.AddComponent<ChapterOneFiveAnimatorController>("ChapterOneFiveAnimatorController");
    registry.AddComponent<EnergyDisable>("EnergyDisable");
}
