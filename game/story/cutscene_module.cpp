/*
 * Makes the cutscene components known to the type registry, grouped as trigger volumes, buttons,
 * events that act once and events that act in every frame. Each call ties a class to a string with
 * the same spelling.
 */
#include "game/story/cutscene_module.h"

#include "engine/core/type_registry.h"
#include "game/story/cut_events.h"
#include "game/story/cutscene_buttons.h"
#include "game/story/cutscene_triggers.h"
#include "game/story/running_cut_events.h"

// A class missing from this list has no registered name from here, so a new cutscene component
// needs its own line as well as its header above.
void RegisterCutscenes(gloam::TypeRegistry& registry) {
    // Trigger volumes.
    registry.AddComponent<CutSTrigger>("CutSTrigger");
    // The compiler checks the class but not the string, so a misspelt name still builds. Names
    // matter at run time: EnableFirstCheatMode, for one, finds a component by comparing its type
    // name.
    registry.AddComponent<CutCompanionTrigger>("CutCompanionTrigger");
    registry.AddComponent<CutFiveTrigger>("CutFiveTrigger");
    registry.AddComponent<SandScreamTrigger>("SandScreamTrigger");
    registry.AddComponent<CutOneTriggerTFL>("CutOneTriggerTFL");
    registry.AddComponent<CutFinalOriginalCompanyTrigger>("CutFinalOriginalCompanyTrigger");
    registry.AddComponent<CutPhyllTakingNVDTrigger>("CutPhyllTakingNVDTrigger");
    registry.AddComponent<AlfGoingDownInCaveGap>("AlfGoingDownInCaveGap");
    registry.AddComponent<AlfAndCharlZGetUpCatacombS>("AlfAndCharlZGetUpCatacombS");
    registry.AddComponent<AlfAndCharlZGetUpLadderAndGetUpCanalization>("AlfAndCharlZGetUpLadderAndGetUpCanalization");
    registry.AddComponent<CharlZFounded>("CharlZFounded");
    registry.AddComponent<CharlZGoingToTriggerTheForgottenLandS>("CharlZGoingToTriggerTheForgottenLandS");
    registry.AddComponent<MiniGameTrigger>("MiniGameTrigger");
    // Unusual spellings are part of the name. Class and string agree here, and correcting only one
    // of them would break that match.
    registry.AddComponent<SpeackFalling>("SpeackFalling");
    registry.AddComponent<Skarrow_CanalizationUpChapterOFF>("Skarrow_CanalizationUpChapterOFF");
    registry.AddComponent<BelkaAnimationPascalTrigger>("BelkaAnimationPascalTrigger");
    registry.AddComponent<EndLevel>("EndLevel");

    // Buttons.
    registry.AddComponent<Skarrow_CutActivator_Button>("Skarrow_CutActivator_Button");
    // Both buttons derive directly from gloam::Component, not from CutEvent, so they wait for
    // pointer events instead of acting on activation.
    registry.AddComponent<CutElevenButtonS>("CutElevenButtonS");

    // Cut events that act once on activation.
    registry.AddComponent<CutTwoEventS>("CutTwoEventS");
    registry.AddComponent<CutThreeEventS>("CutThreeEventS");
    registry.AddComponent<CutFourEventS>("CutFourEventS");
    registry.AddComponent<CutThirteenEventS>("CutThirteenEventS");
    registry.AddComponent<CutFourteenEventS>("CutFourteenEventS");
    registry.AddComponent<CutElevenEventS>("CutElevenEventS");
    // This event and the two CutTwo catacombs events below deactivate their object after acting,
    // and Skarrow_CanalizationCutThreeEvents disables only itself. The other events in this group
    // keep the base class's default.
    registry.AddComponent<Skarrow_CanalizationCutOneEvents>("Skarrow_CanalizationCutOneEvents");
    registry.AddComponent<Skarrow_CanalizationCutThreeEvents>("Skarrow_CanalizationCutThreeEvents");
    registry.AddComponent<Skarrow_CatacombsCutTwo>("Skarrow_CatacombsCutTwo");
    registry.AddComponent<Skarrow_PreCatacombsCutTwo>("Skarrow_PreCatacombsCutTwo");
    registry.AddComponent<Skarrow_CutThreeSpawner>("Skarrow_CutThreeSpawner");
    registry.AddComponent<Skarrow_PlayerSpawner>("Skarrow_PlayerSpawner");
    registry.AddComponent<Skarrow_PlayerDespawner>("Skarrow_PlayerDespawner");

    // Cut events that act in every frame, and the forced lighting of a cut.
    registry.AddComponent<Skarrow_CanalizationCutTwoEvents>("Skarrow_CanalizationCutTwoEvents");
    registry.AddComponent<CutFourEnergyOn>("CutFourEnergyOn");
    registry.AddComponent<CutFourLeverSwitch>("CutFourLeverSwitch");
    registry.AddComponent<RenderAmbientCutS>("RenderAmbientCutS");
}
