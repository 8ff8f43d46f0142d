/*
 * Turns the collider reports of a volume into calls of Show and End. The base class decides in its
 * three final handlers whether a report counts, by tag and by timing; the derived classes only say
 * what showing and ending do to the objects their fields name. No trigger remembers whether its
 * line is already showing, so a Show that runs while a collider stays inside must bear being
 * repeated every physics step. Each Describe lists the fields, tags and animation states the
 * trigger uses, so a state renamed in Show or End has to change there too.
 */
#include "game/story/dialog_triggers.h"

#include "engine/animation/animation_controller.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "game/framework/scene_switches.h"

using CorvaneFramework::IsTagged;
using CorvaneFramework::PlayIfAny;
using CorvaneFramework::SetActiveIfAny;
using gloam::Key;

namespace {

constexpr const char* kVisible = "Visible";
constexpr const char* kFade = "Fade";

// Declares the two states every bubble controller plays.
void DescribeBubble(gloam::Schema& s, const gloam::Ref<gloam::AnimationController>& dialog) {
    s.ReachesState(kVisible, dialog);
    s.ReachesState(kFade, dialog);
}

}  // namespace

// Enter and stay test opposite values of shows_, so a trigger calls Show from just one of the two
// handlers.
void DialogVolume::OnTriggerEnter(gloam::Collider& other) {
    if (shows_ == Shows::OnEnter && IsTagged(other, showTag_)) Show();
}

void DialogVolume::OnTriggerStay(gloam::Collider& other) {
    if (shows_ == Shows::WhileInside && IsTagged(other, showTag_)) Show();
}

void DialogVolume::OnTriggerLeave(gloam::Collider& other) {
    // Tests the player's tag and not showTag_. With the "Companion" tag, for example, the
    // companion walking out changes nothing, while the player walking out ends the line even if
    // the companion never came.
    if (!IsTagged(other, kPlayerTag)) return;
    End();
    // Takes the whole object, not just this component, so anything else on it goes too. End has
    // already run by then.
    if (afterLeave_ == AfterLeave::DestroysObject) gloam::Destroy(Owner());
}

void DialogVolume::DescribeTags(gloam::Schema& s) const {
    s.ReachesTag(showTag_);
    // Leaving always depends on the player's tag, so it is declared even when another tag shows
    // the line.
    s.ReachesTag(kPlayerTag);
}

void DialogTrigger::Describe(gloam::Schema& s) {
    s.Field("Dialog", Dialog);
    DescribeBubble(s, Dialog);
    DescribeTags(s);
}

void DialogTrigger::Show() { PlayIfAny(Dialog.Get(), kVisible); }

void DialogTrigger::End() { PlayIfAny(Dialog.Get(), kFade); }

void DialogBirdTrigger::Describe(gloam::Schema& s) {
    s.Field("Dialog", Dialog);
    DescribeTags(s);
}

void DialogBirdTrigger::Show() { SetActiveIfAny(Dialog.Get(), true); }

void DialogBirdTrigger::End() {
    // Destruction waits for the end of the frame, so switching the object off first hides the
    // bubble at once.
    SetActiveIfAny(Dialog.Get(), false);
    CorvaneFramework::DestroyIfAny(Dialog.Get());
}

void Skarrow_CanalizationDialogTrigger::Describe(gloam::Schema& s) {
    s.Field("Dialog", Dialog);
    s.Field("OtherGameObject", OtherGameObject);
    DescribeBubble(s, Dialog);
    DescribeTags(s);
}

void Skarrow_CanalizationDialogTrigger::Show() {
    PlayIfAny(Dialog.Get(), kVisible);
    SetActiveIfAny(OtherGameObject.Get(), true);
}

void Skarrow_CanalizationDialogTrigger::End() {
    PlayIfAny(Dialog.Get(), kFade);
    SetActiveIfAny(OtherGameObject.Get(), false);
}

void Skarrow_CharlZDialogTrigger::Describe(gloam::Schema& s) {
    s.Field("Dialog", Dialog);
    s.Field("EbaloSilent", EbaloSilent);
    s.Field("EbaloSaying", EbaloSaying);
    s.Field("Talking", Talking);
    DescribeBubble(s, Dialog);
    DescribeTags(s);
}

// Talking guards only the swap to the speaking face; the bubble plays either way. End does not
// test it, so after the player leaves, the silent face is on and the speaking face off even for a
// line that was not spoken.
void Skarrow_CharlZDialogTrigger::Show() {
    if (Talking) {
        SetActiveIfAny(EbaloSaying.Get(), true);
        SetActiveIfAny(EbaloSilent.Get(), false);
    }
    PlayIfAny(Dialog.Get(), kVisible);
}

void Skarrow_CharlZDialogTrigger::End() {
    PlayIfAny(Dialog.Get(), kFade);
    SetActiveIfAny(EbaloSilent.Get(), true);
    SetActiveIfAny(EbaloSaying.Get(), false);
}

void Dialog89_Trigger::Describe(gloam::Schema& s) {
    s.Field("Dialog", Dialog);
    s.Field("QuestChanger", QuestChanger);
    s.Field("Dialog9_TriggerOrCutFiveTrigger", Dialog9_TriggerOrCutFiveTrigger);
    s.Field("WuddleCorpse", WuddleCorpse);
    s.Field("ForDialog9_Trigger", ForDialog9_Trigger);
    DescribeBubble(s, Dialog);
    // Declared whatever ForDialog9_Trigger says, although Show plays this state only when the flag
    // is set.
    s.ReachesState("InteractiveBlinking", WuddleCorpse);
    DescribeTags(s);
}

// Runs in every physics step while the player is inside, so either object switched off meanwhile
// is switched on again by the next step. End only fades the bubble: the objective changer and the
// next trigger stay active after this object is gone.
void Dialog89_Trigger::Show() {
    PlayIfAny(Dialog.Get(), kVisible);
    SetActiveIfAny(QuestChanger.Get(), true);
    SetActiveIfAny(Dialog9_TriggerOrCutFiveTrigger.Get(), true);
    if (ForDialog9_Trigger) PlayIfAny(WuddleCorpse.Get(), "InteractiveBlinking");
}

void Dialog89_Trigger::End() { PlayIfAny(Dialog.Get(), kFade); }

void CompanionDialogTrigger::Describe(gloam::Schema& s) {
    s.Field("Head", Head);
    s.Field("Dialog", Dialog);
    s.ReachesState("Speak", Head);
    s.ReachesState("Silent", Head);
    DescribeBubble(s, Dialog);
    DescribeTags(s);
}

// Driven by the companion's collider, whereas End follows the player's, so head and bubble go on
// after the companion has left the volume.
void CompanionDialogTrigger::Show() {
    PlayIfAny(Head.Get(), "Speak");
    PlayIfAny(Dialog.Get(), kVisible);
}

void CompanionDialogTrigger::End() {
    PlayIfAny(Head.Get(), "Silent");
    PlayIfAny(Dialog.Get(), kFade);
}

void CompanionKickTrigger::Describe(gloam::Schema& s) {
    s.Field("WhiteWuddleAnimator", WhiteWuddleAnimator);
    s.ReachesState("WhiteWuddleKicked", WhiteWuddleAnimator);
    s.ReachesState("WhiteWuddleStanding", WhiteWuddleAnimator);
    DescribeTags(s);
}

// Physics steps run inside a frame, after its input was sampled, so "released this frame" holds in
// every step of that frame.
void CompanionKickTrigger::Show() {
    if (gloam::Input::GetKey(Key::LeftShift) && gloam::Input::GetKey(Key::W))
        PlayIfAny(WhiteWuddleAnimator.Get(), "WhiteWuddleKicked");
    if (gloam::Input::GetKeyUp(Key::LeftShift)) PlayIfAny(WhiteWuddleAnimator.Get(), "WhiteWuddleStanding");
}

// Show is no longer called once the player is outside, so a creature left in its kicked state is
// stood up here, even with left Shift still held.
void CompanionKickTrigger::End() { PlayIfAny(WhiteWuddleAnimator.Get(), "WhiteWuddleStanding"); }
