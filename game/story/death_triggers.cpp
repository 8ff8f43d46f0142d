/*
 * Carries every scripted death through one fixed sequence. A contact report, or the first frame
 * for a member without a volume, is checked against the member's row and leads to Die, which calls
 * the member's overrides in order. The steps share the member's fields, and because
 * ResolveFallbacks may rewrite those, it has to come before the steps that read them. Members
 * differ in their row and in whether they deactivate, destroy or merely disable what they take
 * out. The two components at the end are not triggers: they clean up from inside a death scene and
 * then remove themselves.
 */
#include "game/story/death_triggers.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/first_person_controller.h"
#include "game/framework/global_data.h"
#include "game/services/analytic_events.h"

using namespace Story;

namespace {

// Fills an empty plain field from its flashlight twin.
void UseTwin(ObjectRef& plain, const ObjectRef& twin) {
    // A filled plain field wins and its twin is ignored; if both are empty the field stays empty.
    // Running this again changes nothing once the field is filled.
    if (!plain) plain = twin;
}

template <class T>
void DisableOn(gloam::SceneObject& object) {
    // The lookup result is handed on unchecked, so coping with an object that has no such
    // component is left to SetEnabledIfAny.
    CorvaneFramework::SetEnabledIfAny(object.GetComponent<T>(), false);
}

// Stops an AI character: its AI component (found by registered type name, so any AI of the family
// can be the killer), its navigation agent and, when `audio`, its first audio source.
void StopKillerAi(const ObjectRef& npc, const char* aiType, bool audio) {
    gloam::SceneObject* o = npc.Get();
    // An empty field ends the step here, before anything dereferences the object.
    if (!o) return;
    // The name is looked up at run time, so the compiler will not catch a misspelt one. Only
    // components are disabled here; the character's object stays active in the scene.
    CorvaneFramework::SetEnabledIfAny(o->GetComponentByTypeName(aiType), false);
    DisableOn<gloam::NavAgent>(*o);
    if (audio) DisableOn<gloam::AudioSource>(*o);
}

}  // namespace

void DeathTrigger::Describe(gloam::Schema& s) {
    Fields(s);
    // A FirstFrame row has a null tag and reacts to no collider, so there is nothing to declare.
    if (row_.tag) s.ReachesTag(row_.tag);
}

void DeathTrigger::OnStart() {
    // Members with a volume pass through here without effect and wait for their contact reports.
    if (row_.fires == DeathFires::FirstFrame) Die();
}

void DeathTrigger::OnTriggerEnter(gloam::Collider& other) {
    // Inside members fire on entering too, without waiting for a stay report. Each Inside row also
    // destroys or deactivates its object afterwards, which keeps the following stay reports from
    // starting the death again.
    Report(row_.fires == DeathFires::Enter || row_.fires == DeathFires::Inside, other);
}

void DeathTrigger::OnTriggerStay(gloam::Collider& other) {
    // A member that does not fire from inside hands the stay reports back to the engine for good.
    if (row_.fires != DeathFires::Inside) return Component::OnTriggerStay(other);
    Report(true, other);
}

void DeathTrigger::Report(bool fires, const gloam::Collider& other) {
    // The null test comes before IsTagged, so a row without a tag never reaches the comparison.
    if (fires && row_.tag && CorvaneFramework::IsTagged(other, row_.tag)) Die();
}

std::string DeathTrigger::AnalyticsId() const {
    if (!row_.analyticsId) return {};
    const std::string* suffix = Suffix();
    // With a fixed part of "deadByGas" and a suffix of "3" the id is "deadByGas3"; an empty suffix
    // string gives plain "deadByGas", the same as having no suffix.
    return suffix ? row_.analyticsId + *suffix : row_.analyticsId;
}

// The volume's own removal ends its contacts, and the engine reports nothing more for a volume due for
// destruction, so a member that removes itself fires once even with several steps in the frame.
void DeathTrigger::Die() {
    // Must come first: the later steps read the plain fields, and in a flashlight scene those may
    // be empty until now.
    ResolveFallbacks();
    // Members without an id send no event at all, rather than one with an empty id.
    if (row_.analyticsId) {
        CorvaneFramework::GlobalData::Analytics().SendDesignEvent(
            "level_trigger", CorvaneFramework::LevelTriggerParameters(gloam::Scenes::ActiveName(), AnalyticsId()));
    }
    TakePlayerOut();
    // Exactly one of the two StopKiller calls runs. By default the killer is stopped before the
    // death scene appears; a row with stopsKillerLast set skips this call and takes the one after
    // PlayDeathScene.
    if (!row_.stopsKillerLast) StopKiller();
    PlayDeathScene();
    if (row_.stopsKillerLast) StopKiller();
    // The member removes itself last, because the steps above still work on its fields.
    switch (row_.afterwards) {
        case DeathAfterwards::Stays: break;
        case DeathAfterwards::DestroysObject: gloam::Destroy(Owner()); break;
        case DeathAfterwards::DeactivatesObject: Owner().SetActive(false); break;
    }
}

void AlfDeadByFire::Fields(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("JumpButton", JumpButton);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("Camera", Camera);
    s.Field("AlfFiringDied", AlfFiringDied);
    s.Field("Cut", Cut);
}
void AlfDeadByFire::ResolveFallbacks() { UseTwin(Player, PlayerFlashLight); }
void AlfDeadByFire::TakePlayerOut() {
    Deactivate(UI);
    // The jump button is destroyed while the rest is only deactivated, so it cannot be switched on
    // again later.
    DestroyObjects(JumpButton);
    Deactivate(Player);
}
void AlfDeadByFire::PlayDeathScene() {
    Activate(Camera, AlfFiringDied);
    // Cut is a controller, enabled once the camera and the dying figure are active.
    EnableControllers(Cut);
}

void AlfDeadByTank::Fields(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("MutaMubo", MutaMubo);
    s.Field("TankNPC", TankNPC);
    s.Field("MutaMuboCut", MutaMuboCut);
    s.Field("Alf", Alf);
    s.Field("DeadCamera", DeadCamera);
    // CallLater finds the function by this string, so the name here, in ReachesMethod and in
    // PlayDeathScene must stay the same.
    s.Method("CoolDown", &AlfDeadByTank::CoolDown);
    s.ReachesMethod("CoolDown");
}
void AlfDeadByTank::ResolveFallbacks() { UseTwin(Player, PlayerFlashLight); }
void AlfDeadByTank::TakePlayerOut() { Deactivate(UI, Player); }
void AlfDeadByTank::StopKiller() {
    // MutaMubo disappears as a whole, while TankNPC keeps its object and loses just its AI,
    // navigation and sound.
    Deactivate(MutaMubo);
    StopKillerAi(TankNPC, "AdvancedAiEnemy", true);
}
void AlfDeadByTank::PlayDeathScene() {
    Activate(MutaMuboCut, Alf);
    // The delayed call needs this component to be still there a second later, which holds because
    // the row says Stays. A death at game time 10 brings the camera at about 11.
    CallLater("CoolDown", kDeadCameraDelay);
}
void AlfDeadByTank::CoolDown() { Activate(DeadCamera); }

void Skarrow_AlfDeadByZub::Fields(gloam::Schema& s) {
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("ZubNPC", ZubNPC);
    s.Field("DeadCamera", DeadCamera);
}
void Skarrow_AlfDeadByZub::ResolveFallbacks() { UseTwin(Player, PlayerFlashLight); }
void Skarrow_AlfDeadByZub::TakePlayerOut() { Deactivate(UIFlashLight, UI, Player); }
void Skarrow_AlfDeadByZub::StopKiller() { StopKillerAi(ZubNPC, "AdvancedAiEnemy", true); }
// The death scene is only a camera, so the killer's object is left in the scene with its AI, agent
// and first audio source off.
void Skarrow_AlfDeadByZub::PlayDeathScene() { Activate(DeadCamera); }

void DeadByBlackyTrigger::Fields(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("FootStepSAudioSource", FootStepSAudioSource);
    s.Field("Blacky", Blacky);
    s.Field("BlackySkeleton", BlackySkeleton);
    s.Field("BlackyNPC", BlackyNPC);
    s.Field("DeadByBlackyCut", DeadByBlackyCut);
}
void DeadByBlackyTrigger::ResolveFallbacks() { UseTwin(Player, PlayerFlashLight); }
// Both UI fields are destroyed, whichever the scene has filled, so UI needs no fallback to its
// twin.
void DeadByBlackyTrigger::TakePlayerOut() { DestroyObjects(UI, UIFlashLight, Player, FootStepSAudioSource); }
void DeadByBlackyTrigger::StopKiller() {
    DestroyObjects(Blacky, BlackySkeleton);
    // The last argument is false, so the NPC's audio source is left as it is, unlike in the tank
    // and Zub deaths.
    StopKillerAi(BlackyNPC, "UniversalEnemyAI", false);
}
void DeadByBlackyTrigger::PlayDeathScene() { Activate(DeadByBlackyCut); }

void DeadByGasTrigger::Fields(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("PauseMenu", PauseMenu);
    s.Field("PauseMenuFlashLight", PauseMenuFlashLight);
    s.Field("PlayerModel", PlayerModel);
    s.Field("PlayerModelFlashLight", PlayerModelFlashLight);
    s.Field("FootStepSAudioSource", FootStepSAudioSource);
    s.Field("FootStepSAudioSourceFlashLight", FootStepSAudioSourceFlashLight);
    s.Field("PlayerDeadByGasCut", PlayerDeadByGasCut);
    s.Field("PlayerDeadByGasCutFlashLight", PlayerDeadByGasCutFlashLight);
    s.Field("levelNum", levelNum);
}
void DeadByGasTrigger::ResolveFallbacks() {
    // Each pair is settled on its own, so a scene may fill some plain fields and leave others to
    // their twins.
    UseTwin(Player, PlayerFlashLight);
    UseTwin(PauseMenu, PauseMenuFlashLight);
    UseTwin(PlayerModel, PlayerModelFlashLight);
    UseTwin(FootStepSAudioSource, FootStepSAudioSourceFlashLight);
    UseTwin(PlayerDeadByGasCut, PlayerDeadByGasCutFlashLight);
}
// The player object stays, held still: only its controller goes.
void DeadByGasTrigger::TakePlayerOut() {
    DestroyObjects(UI, UIFlashLight);
    // DisableOn takes a reference, so an empty field has to be ruled out first. By now Player
    // already holds the flashlight twin if the plain field was empty.
    if (gloam::SceneObject* player = Player.Get()) DisableOn<gloam::FirstPersonController>(*player);
    DestroyObjects(PauseMenu, PlayerModel, FootStepSAudioSource);
}
// This member does not override StopKiller, so Die goes from the player straight to the death
// scene.
void DeadByGasTrigger::PlayDeathScene() { Activate(PlayerDeadByGasCut); }

void DeadByNewBornTrigger::Fields(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("NewBorn", NewBorn);
    s.Field("DeadByNewBornCut", DeadByNewBornCut);
    // Suffix hands this value to AnalyticsId when the event is built, so "2" is reported as
    // "deadByAI2".
    s.Field("levelNumber", levelNumber);
}
void DeadByNewBornTrigger::ResolveFallbacks() { UseTwin(Player, PlayerFlashLight); }
void DeadByNewBornTrigger::TakePlayerOut() { DestroyObjects(UI, UIFlashLight, Player); }
// The killer goes as a whole object, so no AI type name has to be known here.
void DeadByNewBornTrigger::StopKiller() { DestroyObjects(NewBorn); }
void DeadByNewBornTrigger::PlayDeathScene() { Activate(DeadByNewBornCut); }

void DeadByVrumbleTrigger::Fields(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("DeadByVrumbleCut", DeadByVrumbleCut);
}
void DeadByVrumbleTrigger::ResolveFallbacks() { UseTwin(Player, PlayerFlashLight); }
// Only the player's side is removed; with no StopKiller override, no killer is touched.
void DeadByVrumbleTrigger::TakePlayerOut() { DestroyObjects(UI, Player); }
void DeadByVrumbleTrigger::PlayDeathScene() { Activate(DeadByVrumbleCut); }

void Skarrow_DeadBySpikesTrigger::Fields(gloam::Schema& s) {
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("DeadCut", DeadCut);
}
void Skarrow_DeadBySpikesTrigger::ResolveFallbacks() { UseTwin(Player, PlayerFlashLight); }
// Everything here is deactivated rather than destroyed, and the row does the same to the volume,
// so all of it can be activated again.
void Skarrow_DeadBySpikesTrigger::TakePlayerOut() { Deactivate(UIFlashLight, UI, Player); }
void Skarrow_DeadBySpikesTrigger::PlayDeathScene() { Activate(DeadCut); }

void DeadByBlackyTriggerMiniGameTFL::Fields(gloam::Schema& s) {
    s.Field("UIJoystick", UIJoystick);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("BlackyNPC", BlackyNPC);
    s.Field("DeadByBlackyCut", DeadByBlackyCut);
}
void DeadByBlackyTriggerMiniGameTFL::ResolveFallbacks() { UseTwin(Player, PlayerFlashLight); }
void DeadByBlackyTriggerMiniGameTFL::TakePlayerOut() { Deactivate(UIJoystick, Player); }
// Despite its place here it runs after PlayDeathScene, as the row sets stopsKillerLast, so it must
// not undo anything the death scene has switched on.
void DeadByBlackyTriggerMiniGameTFL::StopKiller() { Deactivate(BlackyNPC); }
void DeadByBlackyTriggerMiniGameTFL::PlayDeathScene() { Activate(DeadByBlackyCut); }

void DeadByBlackyTriggerOneTFL::Fields(gloam::Schema& s) {
    s.Field("EndingChoice", EndingChoice);
    s.Field("DeadByBlackyCutOne", DeadByBlackyCutOne);
}
// There is no Player field and so no fallback: the player's object itself is not touched.
void DeadByBlackyTriggerOneTFL::TakePlayerOut() { DestroyObjects(EndingChoice); }
void DeadByBlackyTriggerOneTFL::PlayDeathScene() { Activate(DeadByBlackyCutOne); }

void Killider::Fields(gloam::Schema& s) { s.Field("Cut", Cut); }
// The avatar is not taken out by this member; it starts the cut, and Die then destroys the volume.
void Killider::PlayDeathScene() { Activate(Cut); }

void Skarrow_DeadByBlackyInChapterThreeDLC::Fields(gloam::Schema& s) { s.Field("Cut", Cut); }
// Reached from OnStart through Die, never through a collider, since the row has no tag.
void Skarrow_DeadByBlackyInChapterThreeDLC::PlayDeathScene() { Activate(Cut); }

void BadEndDestroyList::Describe(gloam::Schema& s) {
    s.Field("GAME", GAME);
    s.Field("MiniGame", MiniGame);
    s.Field("InputUI", InputUI);
}
void BadEndDestroyList::OnStart() {
    DestroyObjects(GAME, MiniGame, InputUI);
    // Destroys just this component and not its object, so the rest of the death scene lives on.
    gloam::Destroy(*this);
}

void CutBadEnd::Describe(gloam::Schema& s) {
    s.Field("FreeCam", FreeCam);
    s.Field("Player", Player);
    s.Field("PlayerTwo", PlayerTwo);
    s.Field("UI", UI);
    s.Field("UIFlashLight", UIFlashLight);
}
void CutBadEnd::OnFrame() {
    // OnFrame would repeat this in every frame; the component's own removal below limits it to one
    // pass.
    DestroyObjects(FreeCam, Player, PlayerTwo, UI, UIFlashLight);
    gloam::Destroy(*this);
}
