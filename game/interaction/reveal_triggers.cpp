/*
 * Turns the player's presence in a trigger volume into changes in the scene. PlayerVolume filters
 * the physics callbacks down to the tag "Player" and forwards them to PlayerInside and PlayerLeft,
 * where the subclasses show, sound or play things. A removal sets a flag in the base class first,
 * and from then on both callbacks are ignored.
 */
#include "game/interaction/reveal_triggers.h"

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "game/framework/scene_switches.h"
#include "game/interaction/use_triggers.h"

using CorvaneFramework::IsTagged;
using CorvaneFramework::PlayIfAny;
using CorvaneFramework::SetActiveIfAny;
using CorvaneFramework::SetEnabledIfAny;

namespace {
constexpr const char* kPlayerTag = "Player";
}  // namespace

void PlayerVolume::OnTriggerStay(gloam::Collider& other) {
    if (!removed_ && IsTagged(other, kPlayerTag)) PlayerInside();
}

void PlayerVolume::OnTriggerLeave(gloam::Collider& other) {
    if (!removed_ && IsTagged(other, kPlayerTag)) PlayerLeft();
}

// The flag is set before Destroy because the component lives until the frame ends. If the player
// leaves in the first of three physics steps and is back inside by the third, PlayerInside would
// otherwise run again.
void PlayerVolume::RemoveComponent() {
    removed_ = true;
    gloam::Destroy(*this);
}

void PlayerVolume::RemoveObject() {
    removed_ = true;
    gloam::Destroy(Owner());
}

void PlayerVolume::DescribeReached(gloam::Schema& s) const { s.ReachesTag(kPlayerTag); }

void DoorLockedTrigger::Describe(gloam::Schema& s) {
    s.Field("DoorInteractive", DoorInteractive);
    s.Field("DoorLockedSoundSource", DoorLockedSoundSource);
    s.Field("Dialog", Dialog);
    s.Field("KeyUseTrigger", KeyUseTrigger);
    s.Field("QuestOneChanger", QuestOneChanger);
    DescribeReached(s);
    s.ReachesState(UseTrigger::kNotBlinking, DoorInteractive);
    s.ReachesState("Visible", Dialog);
    s.ReachesState("Fade", Dialog);
}

void DoorLockedTrigger::PlayerInside() {
    PlayIfAny(DoorInteractive.Get(), UseTrigger::kNotBlinking);
    SetEnabledIfAny(DoorLockedSoundSource.Get(), true);
    PlayIfAny(Dialog.Get(), "Visible");
    SetActiveIfAny(KeyUseTrigger.Get(), true);
    SetActiveIfAny(QuestOneChanger.Get(), true);
}

// The key trigger and the objective that PlayerInside switched on are not switched off here.
void DoorLockedTrigger::PlayerLeft() {
    PlayIfAny(Dialog.Get(), "Fade");
    RemoveObject();
}

void ReminderTrigger::Describe(gloam::Schema& s) {
    s.Field("Reminder", Reminder);
    DescribeReached(s);
}

// Repeats in each step inside, so a Reminder hidden meanwhile by something else comes back while
// the player stands there.
void ReminderTrigger::PlayerInside() { SetActiveIfAny(Reminder.Get(), true); }

void VisibleGameObjectTrigger::Describe(gloam::Schema& s) {
    s.Field("VisibleObject", VisibleObject);
    DescribeReached(s);
}

void VisibleGameObjectTrigger::PlayerInside() {
    SetActiveIfAny(VisibleObject.Get(), true);
    // Removes the component and not the object, so whatever else sits on the volume stays.
    RemoveComponent();
}
