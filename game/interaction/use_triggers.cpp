/*
 * Arms and disarms interactables as the player enters, leaves or pauses. The physics callbacks and
 * the frame check all end in SetArmed, which asks the subclass's Arms() for the use component and
 * highlight, then switches both along with the player's Use gesture. That gesture is shared by all
 * the triggers, while the rest belongs to each one. The subclasses supply only their references,
 * and the row passed to the constructor sets state names and whether the enabled flag counts.
 */
#include "game/interaction/use_triggers.h"

#include "engine/animation/animation_controller.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "game/framework/scene_switches.h"
#include "game/interaction/puzzle_buttons.h"
#include "game/interaction/use_components.h"
#include "game/player/use.h"

using CorvaneFramework::ComponentOfTagged;
using CorvaneFramework::IsTagged;
using CorvaneFramework::PlayIfAny;
using CorvaneFramework::SetEnabledIfAny;

namespace {

constexpr const char* kPlayerTag = "Player";

template <class T>
T* On(const gloam::Ref<gloam::SceneObject>& object) {
    gloam::SceneObject* o = object.Get();
    // A missing object and a missing component both come out as null, which SetArmed passes on as
    // nothing to switch.
    return o ? o->GetComponent<T>() : nullptr;
}

gloam::AnimationController* ControllerOn(const gloam::Ref<gloam::SceneObject>& object) {
    return On<gloam::AnimationController>(object);
}

}  // namespace

// The player is looked up by tag at each call, so no reference to it is kept here.
void SetPlayerUse(bool enabled) { SetEnabledIfAny(ComponentOfTagged<Use>(kPlayerTag), enabled); }

void UseTrigger::OnTriggerStay(gloam::Collider& other) {
    if (row_.checksEnabled && !Enabled()) return;
    // Arming needs a scale of exactly 1, while OnFrame disarms only at 0. At 0.5 neither happens:
    // an armed interactable stays armed and an unarmed one stays unarmed until the player leaves
    // or the scale changes.
    if (gloam::Time::TimeScale() != 1.0f || !IsTagged(other, kPlayerTag)) return;
    SetArmed(true);
}

void UseTrigger::OnTriggerLeave(gloam::Collider& other) {
    if (row_.checksEnabled && !Enabled()) return;
    // Leaving disarms at whatever time scale. If the player still stands in another volume, that
    // one turns the shared gesture on again in its next step at full speed.
    if (IsTagged(other, kPlayerTag)) SetArmed(false);
}

void UseTrigger::OnFrame() {
    if (gloam::Time::TimeScale() == 0.0f) SetArmed(false);
}

void UseTrigger::SetArmed(bool armed) {
    const Targets targets = Arms();
    SetEnabledIfAny(targets.use, armed);
    PlayIfAny(targets.highlight, armed ? row_.blinking : row_.notBlinking);
    // Runs even when both targets are null, so the gesture follows the volume and not the
    // interactable.
    SetPlayerUse(armed);
}

void UseTrigger::DescribeReached(gloam::Schema& s) const { s.ReachesTag(kPlayerTag); }

void DoorUseTrigger::Describe(gloam::Schema& s) {
    s.Field("Door", Door);
    s.Field("Door01_LockerMain", Door01_LockerMain);
    DescribeReached(s, Door01_LockerMain);
}

UseTrigger::Targets DoorUseTrigger::Arms() const { return {On<DoorUse>(Door), Door01_LockerMain.Get()}; }

void DoorWHUseTrigger::Describe(gloam::Schema& s) {
    s.Field("Locker", Locker);
    s.Field("LockerInteractive", LockerInteractive);
    DescribeReached(s, LockerInteractive);
}

UseTrigger::Targets DoorWHUseTrigger::Arms() const {
    // The reference may point at any component, so the controller is found through its owner. An
    // empty reference is tested first, because Owner() needs a component.
    gloam::Component* interactive = LockerInteractive.Get();
    return {On<DoorWHUse>(Locker),
            interactive ? interactive->Owner().GetComponent<gloam::AnimationController>() : nullptr};
}

void KeyUseTrigger::Describe(gloam::Schema& s) {
    s.Field("Key", Key);
    DescribeReached(s, Key);
}

// The key's one object supplies both targets, so an empty Key leaves only the gesture to switch.
UseTrigger::Targets KeyUseTrigger::Arms() const { return {On<KeyUse>(Key), ControllerOn(Key)}; }

void FlashLightTakeTrigger::Describe(gloam::Schema& s) {
    s.Field("FlashLight", FlashLight);
    DescribeReached(s, FlashLight);
}

UseTrigger::Targets FlashLightTakeTrigger::Arms() const {
    return {On<CutFlashLight_Button>(FlashLight), ControllerOn(FlashLight)};
}

void FuseBoxTrigger::Describe(gloam::Schema& s) {
    s.Field("FuseBox", FuseBox);
    DescribeReached(s, FuseBox);
}

UseTrigger::Targets FuseBoxTrigger::Arms() const { return {On<MiniGameFuseBox_Button>(FuseBox), ControllerOn(FuseBox)}; }

void PosTerminalUseTrigger::Describe(gloam::Schema& s) {
    s.Field("PosTerminalButton", PosTerminalButton);
    s.Field("PosTerminalInteractive", PosTerminalInteractive);
    DescribeReached(s, PosTerminalInteractive);
}

UseTrigger::Targets PosTerminalUseTrigger::Arms() const {
    return {On<PosTerminal_Button>(PosTerminalButton), PosTerminalInteractive.Get()};
}

void BoxUseTrigger::Describe(gloam::Schema& s) {
    s.Field("Box", Box);
    DescribeReached(s);
}

// The null highlight makes SetArmed skip the blinking states, and so Describe declares none of
// them.
UseTrigger::Targets BoxUseTrigger::Arms() const { return {On<BoxUse>(Box), nullptr}; }

// Arms() is not overridden and gives two nulls, which leaves SetPlayerUse as the only effect of
// SetArmed.
void CompanionUseTrigger::Describe(gloam::Schema& s) { DescribeReached(s); }
