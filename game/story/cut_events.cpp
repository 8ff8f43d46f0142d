/*
 * Carries out the level changes of the cut events. Each class pairs a Describe, which ties its
 * references to field names, with an Act, which works through those references in a fixed order
 * using the shared Story helpers. When Act runs, and how the component takes itself out
 * afterwards, is left to the common base class. Objects that are only deactivated can be brought
 * back by a later event, while destroyed ones are gone for good.
 */
#include "game/story/cut_events.h"

#include "game/story/objective_text.h"

using namespace Story;

namespace {

// The cheats are a module of their own: a cut only switches the first cheat mode on where the level
// carries it, on its cheat controller, found by the mode's registered name.
void EnableFirstCheatMode() {
    // The controller is looked up when the cut acts, not held in a field, and a level without one
    // is left as it is. Comparing type names spares this file an include of the cheat module, but
    // a renamed cheat mode would still compile and simply no longer be found.
    gloam::SceneObject* controller = gloam::SceneObject::FindWithTag("CheatController");
    if (!controller) return;
    for (const auto& c : controller->Components())
        if (c->TypeName() == "CheatGameMode_1") c->SetEnabled(true);
}

}  // namespace

void CutTwoEventS::Describe(gloam::Schema& s) {
    s.Field("Dialog2_Trigger", Dialog2_Trigger);
    s.Field("FuseBoxTrigger", FuseBoxTrigger);
}
void CutTwoEventS::Act() { Activate(Dialog2_Trigger, FuseBoxTrigger); }

void CutThreeEventS::Describe(gloam::Schema& s) {
    s.Field("Companion", Companion);
    s.Field("Companion_FlashLight", Companion_FlashLight);
    s.Field("BlackyFlashLight", BlackyFlashLight);
    s.Field("Director_Sitting", Director_Sitting);
    s.Field("CutFourTrigger", CutFourTrigger);
}
void CutThreeEventS::Act() {
    // Must be read before Companion is overwritten: the last step asks whether the plain companion
    // was there, and by then the field may hold the twin.
    const bool twin = !Companion;
    if (twin) {
        // Reusing the field lets the one Activate below serve both cases. With Companion empty,
        // the twin is shown and BlackyFlashLight destroyed; with Companion set, Companion is shown
        // and BlackyFlashLight activated at the end.
        Companion = Companion_FlashLight;
        DestroyObjects(BlackyFlashLight);
    }
    Activate(Companion);
    DestroyObjects(Director_Sitting);
    Activate(CutFourTrigger);
    // Destruction waits for the frame's end; what was just destroyed is not brought back meanwhile.
    if (!twin) Activate(BlackyFlashLight);
}

void CutFourEventS::Describe(gloam::Schema& s) {
    s.Field("LightAlertOne", LightAlertOne);
    s.Field("LightAlertTwo", LightAlertTwo);
    s.Field("LightAlertThree", LightAlertThree);
    s.Field("LightAlertFour", LightAlertFour);
    s.Field("Dialog6_Trigger", Dialog6_Trigger);
    s.Field("Gas", Gas);
    s.Field("Dialog3_Trigger", Dialog3_Trigger);
    s.Field("Dialog7_Trigger", Dialog7_Trigger);
    s.Field("SecretDoor", SecretDoor);
    s.Field("SecretDialog_Trigger", SecretDialog_Trigger);
    s.Field("Dialog8_Trigger", Dialog8_Trigger);
    s.Field("PlayerLight", PlayerLight);
    // Names the same state and controller that Act passes to Play, so the two strings have to
    // change together.
    s.ReachesState("YellowDoorOpen", SecretDoor);
}
void CutFourEventS::Act() {
    EnableControllers(LightAlertOne, LightAlertTwo, LightAlertThree, LightAlertFour);
    Activate(Dialog6_Trigger, Gas);
    DestroyObjects(Dialog3_Trigger);
    EnableFirstCheatMode();
    Activate(Dialog7_Trigger);
    Play("YellowDoorOpen", SecretDoor);
    Activate(SecretDialog_Trigger, Dialog8_Trigger);
    DestroyObjects(PlayerLight);
}

void CutThirteenEventS::Describe(gloam::Schema& s) {
    s.Field("Companion", Companion);
    s.Field("WuddleSittingTwo", WuddleSittingTwo);
    s.Field("CutFourteenTrigger", CutFourteenTrigger);
}
void CutThirteenEventS::Act() {
    Activate(Companion);
    DestroyObjects(WuddleSittingTwo);
    Activate(CutFourteenTrigger);
}

void CutFourteenEventS::Describe(gloam::Schema& s) {
    s.Field("Companion", Companion);
    s.Field("DoorGamePlay", DoorGamePlay);
}
// Both are destroyed, not deactivated, so no later event can bring them back through Activate.
void CutFourteenEventS::Act() { DestroyObjects(Companion, DoorGamePlay); }

void CutElevenEventS::Describe(gloam::Schema& s) {
    s.Field("FreeCam", FreeCam);
    s.Field("CheatController", CheatController);
    s.Field("MetalDoor", MetalDoor);
    s.Field("MetalDoorTwo", MetalDoorTwo);
}
void CutElevenEventS::Act() { DestroyObjects(FreeCam, CheatController, MetalDoor, MetalDoorTwo); }

void Skarrow_CanalizationCutOneEvents::Describe(gloam::Schema& s) {
    s.Field("QuestOneText", QuestOneText);
    s.Field("QuestOnePartTwoText", QuestOnePartTwoText);
    s.Field("UI", UI);
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("PlayerObject", PlayerObject);
    s.Field("Player", Player);
    s.Field("NewBorn", NewBorn);
    s.Field("Dialog12_Trigger", Dialog12_Trigger);
    s.Field("CodeDoorForCut", CodeDoorForCut);
    s.Field("CodeDoorOld", CodeDoorOld);
}
void Skarrow_CanalizationCutOneEvents::Act() {
    // One objective runs across two labels: "1. Start the" ends the first and "second generator."
    // begins the second, so a change of wording has to keep both halves fitting. Only the second
    // label is given a vector here.
    WriteObjective(QuestOneText.Get(), {"Objective (s):\n\n1. Start the", 19, {}}, QuestOnePartTwoText.Get(),
                   {"second generator.\n2. Get to the central catacombs.", 19, gloam::Vec2{9.155273e-5f, -59.7f}});
    Activate(UI, UIFlashLight);
    // The player is placed before the Activate below, so whatever runs on its activation already
    // finds it at the new spot.
    if (gloam::SceneObject* player = PlayerObject.Get()) {
        player->GetTransform().SetPosition({92.4f, 23.53f, 37.77f});
        player->GetTransform().SetRotation(gloam::kIdentity);
    }
    if (gloam::Transform* body = Player.Get()) {
        // The body is set relative to its parent, unlike the outer object. Directly under an
        // unscaled PlayerObject it ends at x 92.4 + 1.060947 = 93.460947 and y 23.53 - 18.30751 =
        // 5.22249, so moving the spot means changing the outer position alone.
        body->SetLocalPosition({1.060947f, -18.30751f, 3.182556f});
        body->SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
    }
    Activate(PlayerObject, NewBorn, Dialog12_Trigger, CodeDoorForCut);
    Deactivate(CodeDoorOld);
}

void Skarrow_CanalizationCutThreeEvents::Describe(gloam::Schema& s) { s.Field("NewBorn", NewBorn); }
// The object is kept, which suits an event that only disables its own component and may be run
// again.
void Skarrow_CanalizationCutThreeEvents::Act() { Deactivate(NewBorn); }

void Skarrow_CatacombsCutTwo::Describe(gloam::Schema& s) {
    s.Field("QuestOneText", QuestOneText);
    s.Field("QuestOnePartTwoText", QuestOnePartTwoText);
    s.Field("Dialog18_Trigger", Dialog18_Trigger);
    s.Field("Dialog17_Trigger", Dialog17_Trigger);
    s.Field("EndChapterTrigger", EndChapterTrigger);
    s.Field("UIs", UIs);
    s.Field("Player", Player);
}
void Skarrow_CatacombsCutTwo::Act() {
    // The sentence is again split between the labels, but the number and the vector are left empty
    // for both, unlike in Skarrow_CanalizationCutOneEvents.
    WriteObjective(QuestOneText.Get(), {"Objective (s):\n\n1. Get out from", {}, {}}, QuestOnePartTwoText.Get(),
                   {"the central catacombs.", {}, {}});
    Activate(Dialog18_Trigger);
    Deactivate(Dialog17_Trigger);
    Activate(EndChapterTrigger);
    // Takes a list, not single references. With its two default empty entries this step does
    // nothing.
    ActivateEach(UIs);
    Activate(Player);
}

void Skarrow_PreCatacombsCutTwo::Describe(gloam::Schema& s) {
    s.Field("Dialog20_Trigger", Dialog20_Trigger);
    s.Field("EndLevelTrigger", EndLevelTrigger);
    s.Field("UIs", UIs);
    s.Field("Player", Player);
}
// Ends like Skarrow_CatacombsCutTwo, with the triggers first, then the UI and the player last, but
// writes no objective and switches no old trigger off.
void Skarrow_PreCatacombsCutTwo::Act() {
    Activate(Dialog20_Trigger, EndLevelTrigger);
    ActivateEach(UIs);
    Activate(Player);
}

void Skarrow_CutThreeSpawner::Describe(gloam::Schema& s) {
    s.Field("PlayerUI", PlayerUI);
    s.Field("Player", Player);
    s.Field("MuboXyinki", MuboXyinki);
    s.Field("DialogFiveTrigger", DialogFiveTrigger);
}
void Skarrow_CutThreeSpawner::Act() { Activate(PlayerUI, Player, MuboXyinki, DialogFiveTrigger); }

void Skarrow_PlayerSpawner::Describe(gloam::Schema& s) {
    s.Field("PlayerUI", PlayerUI);
    s.Field("PlayerUIFlashLight", PlayerUIFlashLight);
    s.Field("Player", Player);
}
void Skarrow_PlayerSpawner::Act() { Activate(PlayerUI, PlayerUIFlashLight, Player); }

void Skarrow_PlayerDespawner::Describe(gloam::Schema& s) {
    s.Field("PlayerUI", PlayerUI);
    s.Field("Player", Player);
}
// Deactivating keeps both objects, so a Skarrow_PlayerSpawner that refers to the same ones can
// show them again.
void Skarrow_PlayerDespawner::Act() { Deactivate(PlayerUI, Player); }
