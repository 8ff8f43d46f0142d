/*
 * Carries out the single steps a cutscene needs around it: taking the player and the interface
 * away, bringing them back, and small changes to heads, objects and the hand in between. Each
 * class supplies only its Act. References go through helpers that accept an empty one, so a switch
 * with some fields unset still does its other steps. BeforeCut and AfterCut mirror each other on
 * the player and the two interface objects.
 */
#include "game/player/cut_switches.h"

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/first_person_controller.h"

using CorvaneFramework::ComponentOfTagged;
using CorvaneFramework::SetActiveIfAny;
using CorvaneFramework::SetEnabledIfAny;

namespace {

constexpr const char* kPlayerTag = "Player";
constexpr const char* kHandTag = "Hand";

// Gives null when both references are empty, which callers must allow for.
gloam::SceneObject* PlayerOrTwin(const gloam::Ref<gloam::SceneObject>& player,
                                 const gloam::Ref<gloam::SceneObject>& twin) {
    return player ? player.Get() : twin.Get();
}

void PlayState(const gloam::Ref<gloam::AnimationController>& controller, const char* state) {
    if (gloam::AnimationController* c = controller.Get()) c->Play(state);
}

}  // namespace

void BeforeCut::Describe(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("DestroyPlayer", DestroyPlayer);
}

void BeforeCut::Act() {
    // Stored back in the field, so the deactivation and the optional destruction below work on the
    // same object.
    Player = PlayerOrTwin(Player, PlayerFlashLight);
    SetActiveIfAny(UI.Get(), false);
    SetActiveIfAny(UIFlashLight.Get(), false);
    SetActiveIfAny(Player.Get(), false);
    if (DestroyPlayer && Player) gloam::Destroy(*Player);
    // Sound pause and time scale are global, so they are set even when every field is empty. The
    // earlier values are not kept.
    gloam::AudioListener::SetPaused(false);
    gloam::Time::SetTimeScale(1.0f);
}

void AfterCut::Describe(gloam::Schema& s) {
    s.Field("UI", UI);
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("QuestChanger", QuestChanger);
    s.Field("UIFlashLight", UIFlashLight);
    s.Field("FlashLight", FlashLight);
    s.ReachesTag(kPlayerTag);
}

void AfterCut::Act() {
    Player = PlayerOrTwin(Player, PlayerFlashLight);
    SetActiveIfAny(UI.Get(), true);
    // FlashLight is only tested, not activated: its presence keeps UIFlashLight out of this step.
    if (!FlashLight) SetActiveIfAny(UIFlashLight.Get(), true);
    SetActiveIfAny(Player.Get(), true);
    // Looked up after the activation, since finding by tag sees active objects only.
    SetEnabledIfAny(ComponentOfTagged<gloam::FirstPersonController>(kPlayerTag), true);
    // Comes last, when the player is active and the first-person controller has been enabled.
    SetActiveIfAny(QuestChanger.Get(), true);
}

void NPCSpeakCut::Describe(gloam::Schema& s) {
    s.Field("Head", Head);
    s.ReachesState("Speak", Head);
}

void NPCSpeakCut::Act() { PlayState(Head, "Speak"); }

void NPCSilentCut::Describe(gloam::Schema& s) {
    s.Field("Head", Head);
    s.ReachesState("Silent", Head);
}

void NPCSilentCut::Act() { PlayState(Head, "Silent"); }

void AnimatorEnabled::Describe(gloam::Schema& s) { s.Field("Animator", Animator); }

void AnimatorEnabled::Act() { SetEnabledIfAny(Animator.Get(), true); }

void VisibleGameObject::Describe(gloam::Schema& s) { s.Field("VisibleObject", VisibleObject); }

void VisibleGameObject::Act() { SetActiveIfAny(VisibleObject.Get(), true); }

void InvisibleGameObject::Describe(gloam::Schema& s) { s.Field("InvisibleObject", InvisibleObject); }

void InvisibleGameObject::Act() { SetActiveIfAny(InvisibleObject.Get(), false); }

void PlayerToMark::Describe(gloam::Schema& s) {
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
}

void PlayerToMark::Act() {
    // A local pointer is enough here; unlike in BeforeCut and AfterCut, the Player field keeps its
    // value.
    gloam::SceneObject* player = PlayerOrTwin(Player, PlayerFlashLight);
    if (!player) return;
    gloam::Transform& to = player->GetTransform();
    to.SetPosition(GetTransform().Position());
    // A mark with world angles (10, 90, 5) leaves the player at (0, 90, 0), so a tilted mark
    // cannot tip the player over.
    to.SetEulerAnglesWorld({0.0f, GetTransform().EulerAnglesWorld().y, 0.0f});
}

void RunHandOnAfterUse::Describe(gloam::Schema& s) { s.ReachesTag(kHandTag); }

// The hand is found by tag at the moment of acting, so it has to be active by then; otherwise
// nothing is enabled.
void RunHandOnAfterUse::Act() { SetEnabledIfAny(ComponentOfTagged<gloam::AnimationController>(kHandTag), true); }

void RunHandOffAfterUse::Describe(gloam::Schema& s) { s.ReachesTag(kHandTag); }

void RunHandOffAfterUse::Act() { SetEnabledIfAny(ComponentOfTagged<gloam::AnimationController>(kHandTag), false); }
