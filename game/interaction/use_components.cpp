/*
 * Carries out what a press does to the doors, the key and the pushable box. On the shared path
 * PressedUse tests the enabled flag, calls the subclass's Press for the immediate effect and
 * schedules its UseDisabled by name, which turns off the player's Use gesture and removes the
 * component or its object. BoxUse stands apart: it has no delayed step and stays usable.
 */
#include "game/interaction/use_components.h"

#include "engine/animation/animation_controller.h"
#include "engine/core/world.h"
#include "engine/physics/physics_body.h"
#include "game/framework/scene_switches.h"
#include "game/interaction/use_triggers.h"

using CorvaneFramework::DestroyIfAny;
using CorvaneFramework::PlayIfAny;
using CorvaneFramework::SetActiveIfAny;

void PressedUse::OnPointerPress() {
    if (!Enabled()) return;
    Press();
    // With a delay of 0.1, presses at 0 and 0.05 seconds schedule calls for 0.1 and 0.15. The
    // first removes the component, so the second never runs.
    CallLater(disarm_, DisarmDelay());
}

void DoorUse::Describe(gloam::Schema& s) {
    s.Field("Door", Door);
    s.Field("Door01_LockerMain", Door01_LockerMain);
    s.Field("DoorTrigger", DoorTrigger);
    s.Field("UseDisabledTime", UseDisabledTime);
    DescribeDisarm(s, &DoorUse::UseDisabled);
    s.ReachesState("YellowDoorOpen", Door);
    s.ReachesState(UseTrigger::kNotBlinking, Door01_LockerMain);
}

void DoorUse::Press() {
    PlayIfAny(Door.Get(), "YellowDoorOpen");
    // The volume goes at the press and the gesture only in UseDisabled, so no physics step in
    // between can leave the player armed afterwards.
    DestroyIfAny(DoorTrigger.Get());
    PlayIfAny(Door01_LockerMain.Get(), UseTrigger::kNotBlinking);
}

void DoorUse::UseDisabled() {
    SetPlayerUse(false);
    // Removes the component alone, because the opened door has to stay in the scene.
    gloam::Destroy(*this);
}

void DoorWHUse::Describe(gloam::Schema& s) {
    s.Field("Door", Door);
    s.Field("Locker", Locker);
    s.Field("DoorTrigger", DoorTrigger);
    s.Field("QuestThreeChanger", QuestThreeChanger);
    s.Field("UseDisabledTime", UseDisabledTime);
    DescribeDisarm(s, &DoorWHUse::UseDisabled);
    s.ReachesState("MCDoor02_Open", Door);
    s.ReachesState(UseTrigger::kNotBlinking, Locker);
}

void DoorWHUse::Press() {
    PlayIfAny(Door.Get(), "MCDoor02_Open");
    DestroyIfAny(DoorTrigger.Get());
    PlayIfAny(Locker.Get(), UseTrigger::kNotBlinking);
    // The objective moves on at the press itself, without waiting for the delay.
    SetActiveIfAny(QuestThreeChanger.Get(), true);
}

void DoorWHUse::UseDisabled() {
    SetPlayerUse(false);
    gloam::Destroy(*this);
}

void KeyUse::Describe(gloam::Schema& s) {
    s.Field("KeyTrigger", KeyTrigger);
    s.Field("Dialog20_Trigger", Dialog20_Trigger);
    s.Field("LockerTrigger", LockerTrigger);
    s.Field("QuestTwoChanger", QuestTwoChanger);
    s.Field("UseDisabledTime", UseDisabledTime);
    DescribeDisarm(s, &KeyUse::UseDisabled);
    s.ReachesState(UseTrigger::kNotBlinking);
}

void KeyUse::Press() {
    DestroyIfAny(KeyTrigger.Get());
    PlayIfAny(Owner().GetComponent<gloam::AnimationController>(), UseTrigger::kNotBlinking);
}

void KeyUse::UseDisabled() {
    SetPlayerUse(false);
    SetActiveIfAny(Dialog20_Trigger.Get(), true);
    SetActiveIfAny(LockerTrigger.Get(), true);
    SetActiveIfAny(QuestTwoChanger.Get(), true);
    // Comes last, after the follow-up objects are active. Unlike the doors, the key vanishes as a
    // whole.
    gloam::Destroy(Owner());
}

void BoxUse::OnPointerPress() {
    if (!Enabled()) return;
    auto* body = Owner().GetComponent<gloam::PhysicsBody>();
    if (!body) return;
    // The direction is read at each press, so a box that has turned is pushed along its new right.
    body->AddForce(GetTransform().Right() * kPush, gloam::ForceMode::Force);
    body->useGravity = true;
}
