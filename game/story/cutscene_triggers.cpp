/*
 * Turns contact reports from trigger volumes into story steps. Each contact handler reduces its
 * report to a yes or no for the volume's firing mode, and Report adds the tag test before it calls
 * the member's Fire. Members supply just their fields and their actions, which switch scene
 * objects and controllers. No volume remembers that it has fired: what keeps one from firing again
 * is how its Fire ends, by destroying the object, by deactivating it, or by leaving it armed on
 * purpose.
 */
#include "game/story/cutscene_triggers.h"

#include "engine/core/world.h"
#include "game/framework/global_data.h"
#include "game/services/analytic_events.h"

using namespace Story;

namespace {

// The level's end as the triggers that finish it report it.
void SendFinishLevel() {
    // The scene name is read at the moment of the call, so this has to run while the finished
    // level is still the active scene.
    CorvaneFramework::GlobalData::Analytics().SendDesignEvent(
        "finish_level", CorvaneFramework::FinishLevelParameters(gloam::Scenes::ActiveName(), true));
}

}  // namespace

void CutsceneTrigger::Describe(gloam::Schema& s) {
    Fields(s);
    // The tag is set by the constructor and is not a field, so Fields alone would not make it
    // known to the schema.
    s.ReachesTag(tag_);
}

void CutsceneTrigger::OnTriggerEnter(gloam::Collider& other) {
    // An Inside volume ignores the entering report and waits for its first stay report; the other
    // two modes fire here.
    Report(fires_ != CutsceneTriggerFires::Inside, other);
}

void CutsceneTrigger::OnTriggerStay(gloam::Collider& other) {
    // A volume that does not fire from inside hands the stay reports back to the engine for good.
    if (fires_ != CutsceneTriggerFires::Inside) return Component::OnTriggerStay(other);
    Report(true, other);
}

void CutsceneTrigger::OnTriggerLeave(gloam::Collider& other) {
    // Leaving runs the same Fire as entering, so the actions of an EnterAndLeave member must bear
    // being run twice for one crossing.
    Report(fires_ == CutsceneTriggerFires::EnterAndLeave, other);
}

void CutsceneTrigger::Report(bool fires, const gloam::Collider& other) {
    if (fires && CorvaneFramework::IsTagged(other, tag_)) Fire();
}

void CutSTrigger::Fields(gloam::Schema& s) { s.Field("Cut", Cut); }
void CutSTrigger::Fire() {
    Activate(Cut);
    // Stay reports come in every physics step, so without this removal the cutscene would be
    // activated again for as long as the player stands inside.
    gloam::Destroy(Owner());
}

void CutCompanionTrigger::Fields(gloam::Schema& s) { s.Field("Cut", Cut); }
// Only a collider tagged "Companion" leads here, so a player who walks in alone leaves the volume
// waiting.
void CutCompanionTrigger::Fire() {
    Activate(Cut);
    gloam::Destroy(Owner());
}

void CutFiveTrigger::Fields(gloam::Schema& s) {
    s.Field("WuddleCorpse", WuddleCorpse);
    s.Field("CutFive", CutFive);
    // Fire plays the state by this same literal; change both together, or the schema names a state
    // that is no longer played.
    s.ReachesState("InteractiveNotBlinking", WuddleCorpse);
}
void CutFiveTrigger::Fire() {
    Play("InteractiveNotBlinking", WuddleCorpse);
    Activate(CutFive);
    gloam::Destroy(Owner());
}

void SandScreamTrigger::Fields(gloam::Schema& s) { s.Field("SandScream", SandScream); }
void SandScreamTrigger::Fire() {
    Activate(SandScream);
    gloam::Destroy(Owner());
}

void CutOneTriggerTFL::Fields(gloam::Schema& s) {
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("UI", UI);
    s.Field("FlashLightButton", FlashLightButton);
    s.Field("Player", Player);
    s.Field("CompanionStanding", CompanionStanding);
    s.Field("StandingCharacterTwo", StandingCharacterTwo);
    s.Field("Cut", Cut);
}
void CutOneTriggerTFL::Fire() {
    // The player and the controls go first, so they are not still active when the cutscene object
    // comes up.
    Deactivate(UIFlashLight, UI, FlashLightButton, Player, CompanionStanding, StandingCharacterTwo);
    Activate(Cut);
    // The volume is switched off rather than destroyed: if its object is activated again, it can
    // fire again.
    Owner().SetActive(false);
}

void CutFinalOriginalCompanyTrigger::Fields(gloam::Schema& s) {
    s.Field("Blacky", Blacky);
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("AutoBusGamePlay", AutoBusGamePlay);
    s.Field("CutFinalOriginalCompany", CutFinalOriginalCompany);
    s.Field("UICutFinal", UICutFinal);
}
void CutFinalOriginalCompanyTrigger::Fire() {
    Deactivate(Blacky, UI, Player, AutoBusGamePlay);
    Activate(CutFinalOriginalCompany, UICutFinal);
    Owner().SetActive(false);
}

void CutPhyllTakingNVDTrigger::Fields(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("Head", Head);
    s.Field("PhyllGlases", PhyllGlases);
    s.Field("Battery", Battery);
    s.Field("PhyllGetUp", PhyllGetUp);
    s.Field("CutPhyllTakingNVD", CutPhyllTakingNVD);
}
void CutPhyllTakingNVDTrigger::Fire() {
    Deactivate(UI, Player, Head, PhyllGlases, Battery, PhyllGetUp);
    Activate(CutPhyllTakingNVD);
    Owner().SetActive(false);
}

void AlfGoingDownInCaveGap::Fields(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("UICut", UICut);
    s.Field("CameraBlackVision", CameraBlackVision);
    s.Field("FootStepS", FootStepS);
    s.Field("CaveTwo", CaveTwo);
    s.Field("CaveThree", CaveThree);
    s.Field("CaveFour", CaveFour);
    s.Field("CaveGap", CaveGap);
    s.Field("PlayerDLCCut", PlayerDLCCut);
    s.Field("GAME", GAME);
}
void AlfGoingDownInCaveGap::Fire() {
    Deactivate(UI, Player);
    Activate(UICut, CameraBlackVision, FootStepS, CaveTwo, CaveThree, CaveFour, CaveGap, PlayerDLCCut);
    // GAME refers to a controller and not to an object, so it is enabled instead of activated,
    // after the objects it may work with are active.
    EnableControllers(GAME);
}

void AlfAndCharlZGetUpCatacombS::Fields(gloam::Schema& s) {
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("Companion", Companion);
    s.Field("EndLevel", EndLevel);
    s.Field("CutScene", CutScene);
}
void AlfAndCharlZGetUpCatacombS::Fire() {
    // With the volume left in place, each further entry of a "Point" collider sends this event
    // again.
    SendFinishLevel();
    Deactivate(UIFlashLight, UI, Player, Companion, EndLevel);
    Activate(CutScene);
}

void AlfAndCharlZGetUpLadderAndGetUpCanalization::Fields(gloam::Schema& s) {
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("Companion", Companion);
    s.Field("NewBorn", NewBorn);
    s.Field("LadderGamePlay", LadderGamePlay);
    s.Field("PipeSWall20", PipeSWall20);
    s.Field("Cut", Cut);
}
void AlfAndCharlZGetUpLadderAndGetUpCanalization::Fire() {
    SendFinishLevel();
    Deactivate(UIFlashLight, UI, Player, Companion, NewBorn, LadderGamePlay, PipeSWall20);
    Activate(Cut);
}

void CharlZFounded::Fields(gloam::Schema& s) {
    s.Field("CharlZLast", CharlZLast);
    s.Field("Companion", Companion);
    s.Field("EndLevel", EndLevel);
    s.Field("DCP", DCP);
    s.Field("Dialog_7Trigger", Dialog_7Trigger);
    s.Field("DialogSTriggerS", DialogSTriggerS);
}
void CharlZFounded::Fire() {
    // CharlZLast goes before Companion comes up, so the two characters are not active together.
    Deactivate(CharlZLast);
    Activate(Companion, EndLevel, DCP);
    Deactivate(Dialog_7Trigger);
    // The list can have any length set by the scene, and its empty entries are skipped like empty
    // fields.
    ActivateEach(DialogSTriggerS);
    Owner().SetActive(false);
}

void CharlZGoingToTriggerTheForgottenLandS::Fields(gloam::Schema& s) {
    s.Field("CompanionStanding", CompanionStanding);
    s.Field("EndLevel", EndLevel);
    s.Field("CompanionNPC", CompanionNPC);
}
void CharlZGoingToTriggerTheForgottenLandS::Fire() {
    // The standing companion appears before the walking one is taken away, the reverse of the
    // order in CharlZFounded. A later entry repeats the same switches and ends in the same state.
    Activate(CompanionStanding, EndLevel);
    Deactivate(CompanionNPC);
}

void MiniGameTrigger::Fields(gloam::Schema& s) {
    s.Field("Sound", Sound);
    s.Field("PlayerOneJoystick", PlayerOneJoystick);
    s.Field("PlayerTwoJoystick", PlayerTwoJoystick);
    s.Field("PlayerTwo", PlayerTwo);
    s.Field("EndTriggerTwo", EndTriggerTwo);
}
void MiniGameTrigger::Fire() {
    Activate(Sound);
    Deactivate(PlayerOneJoystick);
    // The second joystick comes up once the first is down, so the two do not overlap.
    Activate(PlayerTwoJoystick, PlayerTwo, EndTriggerTwo);
    Owner().SetActive(false);
}

void SpeackFalling::Fields(gloam::Schema& s) {
    s.Field("Speacker", Speacker);
    s.Field("Lightning", Lightning);
    s.Field("SpeackerFalling", SpeackerFalling);
}
void SpeackFalling::Fire() {
    Deactivate(Speacker);
    Activate(Lightning, SpeackerFalling);
}

void Skarrow_CanalizationUpChapterOFF::Fields(gloam::Schema& s) {
    s.Field("CanalizationUpChapter", CanalizationUpChapter);
}
// Runs in every physics step while the player is inside, since the volume stays; the repeats
// change nothing unless something else has switched the object back on.
void Skarrow_CanalizationUpChapterOFF::Fire() { Deactivate(CanalizationUpChapter); }

void BelkaAnimationPascalTrigger::Fields(gloam::Schema& s) {
    s.Field("monstr", monstr);
    s.Field("monstr2", monstr2);
}
void BelkaAnimationPascalTrigger::OnStart() {
    Deactivate(monstr);
    Activate(monstr2);
}
void BelkaAnimationPascalTrigger::Fire() {
    // Sets fixed states instead of toggling, so the second run on leaving is harmless. At the
    // start monstr is off and monstr2 on; entering makes that on and off, and leaving keeps it so.
    Activate(monstr);
    Deactivate(monstr2);
}

void EndLevel::Fields(gloam::Schema& s) {
    s.Field("Level", Level);
    s.ReachesScene({"Level", Level});
}
// No "finish_level" event is sent from here; the volumes that report the level's end do so in
// their own Fire.
void EndLevel::Fire() { gloam::Scenes::Load(Level); }
