// The use components: a press over an armed interactable acts at once and, after its delay, disarms
// the player and removes the interactable; a press on a disarmed one does nothing. The locked-door
// hint and the reveal triggers are here too.

#include <functional>

#include "game/interaction/reveal_triggers.h"
#include "game/interaction/use_components.h"
#include "game/interaction/use_triggers.h"
#include "tests/game/interaction/interaction_test_support.h"

namespace game_test {
namespace {

using gloam::AnimationController;
using gloam::Ref;
using gloam::SceneObject;

class UseComponentsTest : public InteractionTest {
protected:
    // The door of the level: DoorUse on the door, its use trigger, a door and a highlight controller.
    DoorUse& Door() {
        auto& door = Interactable<DoorUse>("Door");
        auto& trigger = Volume<DoorUseTrigger>();
        door.Door = Controller(door.Owner());
        door.Door01_LockerMain = Controller(Object("DoorLocker"));
        door.DoorTrigger = trigger.Owner();
        trigger.Door = door.Owner();
        trigger.Door01_LockerMain = door.Door01_LockerMain;
        Frame();
        return door;
    }
};

TEST_F(UseComponentsTest, APressActsAtOnceAndTheDelayedCallDisarmsAndRemoves) {
    struct Case {
        const char* name;
        // Builds the interactable and its trigger "Trigger"; returns its use component.
        std::function<gloam::Component&()> build;
        std::function<void()> expectPressed;    ///< right after the press
        std::function<void()> expectDisarmed;   ///< after the delay, besides the player's Use
        bool removesObject;
    };
    SceneObject* quest = nullptr;
    SceneObject* dialog = nullptr;
    SceneObject* locker = nullptr;
    AnimationController* doorAnimation = nullptr;
    AnimationController* highlight = nullptr;
    auto objects = [&]() {
        quest = &Object("QuestChanger", false);
        dialog = &Object("Dialog20", false);
        locker = &Object("LockerTrigger", false);
        doorAnimation = &Controller(Object("DoorAnimation"));
        highlight = &Controller(Object("Highlight"));
    };
    const Case cases[] = {
        {"DoorUse",
         [&]() -> gloam::Component& {
             objects();
             auto& door = Interactable<DoorUse>("Door");
             auto& trigger = Volume<DoorUseTrigger>();
             trigger.Door = door.Owner();
             trigger.Door01_LockerMain = door.Door01_LockerMain = *highlight;
             door.Door = *doorAnimation;
             door.DoorTrigger = trigger.Owner();
             return door;
         },
         [&] { EXPECT_EQ(doorAnimation->CurrentState(), "YellowDoorOpen"); },
         [&] {}, false},
        {"DoorWHUse",
         [&]() -> gloam::Component& {
             objects();
             auto& door = Interactable<DoorWHUse>("Door");
             auto& trigger = Volume<DoorWHUseTrigger>();
             trigger.Locker = door.Owner();
             trigger.LockerInteractive = *highlight;
             door.Locker = *highlight;
             door.Door = *doorAnimation;
             door.DoorTrigger = trigger.Owner();
             door.QuestThreeChanger = *quest;
             return door;
         },
         [&] {
             EXPECT_EQ(doorAnimation->CurrentState(), "MCDoor02_Open");
             EXPECT_TRUE(quest->ActiveSelf());
         },
         [&] {}, false},
        {"KeyUse",
         [&]() -> gloam::Component& {
             objects();
             auto& key = Interactable<KeyUse>("Door");
             highlight = &Controller(key.Owner());
             auto& trigger = Volume<KeyUseTrigger>();
             trigger.Key = key.Owner();
             key.KeyTrigger = trigger.Owner();
             key.Dialog20_Trigger = *dialog;
             key.LockerTrigger = *locker;
             key.QuestTwoChanger = *quest;
             return key;
         },
         [&] { EXPECT_FALSE(quest->ActiveSelf() || dialog->ActiveSelf() || locker->ActiveSelf()); },
         [&] { EXPECT_TRUE(quest->ActiveSelf() && dialog->ActiveSelf() && locker->ActiveSelf()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        const Ref<gloam::Component> component = c.build();
        const Ref<SceneObject> object = component->Owner();
        WalkIn();
        ASSERT_TRUE(component->Enabled());

        runtime->GetInput().FeedPointerButton(true);
        Frame();
        c.expectPressed();
        EXPECT_EQ(highlight->CurrentState(), "InteractiveNotBlinking");
        EXPECT_EQ(World().Find("Trigger"), nullptr) << "the use trigger is destroyed at the end of the frame";
        EXPECT_TRUE(use->Enabled());
        runtime->GetInput().FeedPointerButton(false);
        Frame(3);
        EXPECT_TRUE(use->Enabled()) << "before the delay";
        ASSERT_TRUE(component);

        Frame(2);
        EXPECT_FALSE(use->Enabled());
        c.expectDisarmed();
        EXPECT_FALSE(component);
        EXPECT_EQ(static_cast<bool>(object), !c.removesObject);
        // The volume is gone, so nothing arms it again.
        Frame(5);
        EXPECT_FALSE(use->Enabled());
    }
}

TEST_F(UseComponentsTest, APressFromOutsideTheVolumeDoesNothing) {
    DoorUse& door = Door();
    Press();
    Frame(10);
    EXPECT_EQ(door.Door->CurrentState(), "Idle");
    EXPECT_NE(World().Find("Trigger"), nullptr);
    EXPECT_FALSE(door.IsCallPending());
    EXPECT_TRUE(door.Owner().GetComponent<DoorUse>());
}

TEST_F(UseComponentsTest, ASecondPressBeforeTheDelayOpensTheDoorOnceAndTheFirstDelayDisarms) {
    DoorUse& door = Door();
    const Ref<DoorUse> alive = door;
    WalkIn();
    Press();
    const float opened = door.Door->StateTime();
    Press();
    EXPECT_EQ(door.Door->CurrentState(), "YellowDoorOpen");
    EXPECT_GT(door.Door->StateTime(), opened) << "the door's opening did not start over";
    EXPECT_TRUE(use->Enabled());
    Frame(2);  // 0.1 s after the first press
    EXPECT_FALSE(use->Enabled());
    EXPECT_FALSE(alive);
    // The second press's call died with the component: the player's Use, enabled again by something
    // else, stays enabled.
    use->SetEnabled(true);
    Frame(5);
    EXPECT_TRUE(use->Enabled());
}

TEST_F(UseComponentsTest, TheBoxTakesTheForceAgainAtEachPressAndFallsFromTheFirst) {
    auto& box = Interactable<BoxUse>("Box");
    auto& boxBody = box.Owner().AddComponent<gloam::PhysicsBody>();
    boxBody.useGravity = false;
    box.GetTransform().SetRotation(gloam::AngleAxis(90.0f, {0, 1, 0}));
    const gloam::Vec3 right = box.GetTransform().Right();
    Volume<BoxUseTrigger>().Box = box.Owner();
    Frame();

    Press();  // outside the volume: the box is not armed
    EXPECT_FLOAT_EQ(glm::dot(boxBody.velocity, right), 0.0f);
    EXPECT_FALSE(boxBody.useGravity);

    WalkIn();
    // One physics step of 225 N on 1 kg.
    const float push = BoxUse::kPush * gloam::Time::FixedDeltaTime();
    Press();
    EXPECT_NEAR(glm::dot(boxBody.velocity, right), push, 0.01f);
    EXPECT_TRUE(boxBody.useGravity);
    EXPECT_LT(boxBody.velocity.y, 0.0f);
    Press();
    EXPECT_NEAR(glm::dot(boxBody.velocity, right), 2 * push, 0.01f);
    EXPECT_TRUE(box.Enabled()) << "the box stays usable";
}

TEST_F(UseComponentsTest, TheLockedDoorHintsWhileThePlayerStaysAndLeavingRemovesItForGoodWhileTheKeyStaysUsable) {
    auto& key = Interactable<KeyUse>("Key", kAhead + gloam::Vec3{0, 0, 20});
    auto& keyTrigger = Volume<KeyUseTrigger>("KeyTrigger");
    keyTrigger.Key = key.Owner();
    keyTrigger.GetTransform().SetPosition(key.GetTransform().Position());
    keyTrigger.Owner().SetActive(false);
    auto& locked = Volume<DoorLockedTrigger>("Locked");
    locked.DoorInteractive = Controller(Object("DoorHighlight"));
    locked.Dialog = Controller(Object("Bubble"));
    auto& sound = Object("LockSound").AddComponent<gloam::AudioSource>();
    sound.SetEnabled(false);
    locked.DoorLockedSoundSource = sound;
    locked.KeyUseTrigger = keyTrigger.Owner();
    SceneObject& quest = Object("QuestOne", false);
    locked.QuestOneChanger = quest;
    Frame();

    WalkIn();
    EXPECT_EQ(locked.DoorInteractive->CurrentState(), "InteractiveNotBlinking");
    EXPECT_TRUE(sound.Enabled());
    EXPECT_EQ(locked.Dialog->CurrentState(), "Visible");
    EXPECT_TRUE(keyTrigger.Owner().ActiveSelf());
    EXPECT_TRUE(quest.ActiveSelf());

    AnimationController& bubble = *locked.Dialog;
    WalkOut();
    EXPECT_EQ(bubble.CurrentState(), "Fade");
    EXPECT_EQ(World().Find("Locked"), nullptr);
    WalkIn();
    EXPECT_EQ(bubble.CurrentState(), "Fade");

    // The key's volume, shown by the hint, arms the key.
    player->GetTransform().SetPosition(key.GetTransform().Position() + gloam::Vec3{1.5f, 0, 0});
    Frame(2);
    EXPECT_TRUE(key.Enabled());
    EXPECT_TRUE(use->Enabled());
}

// Runs a scripted change at the start of each physics step of a frame, before the world steps.
class EachPhysicsStep : public gloam::Component {
public:
    std::function<void(int step)> change;  ///< counts from the first step after it is set
    void OnPhysicsStep() override {
        if (change) change(steps++);
    }
    int steps = 0;
};

TEST_F(UseComponentsTest, ATriggerThatRemovesItselfInAPhysicsStepHearsNothingInTheLaterStepsOfThatFrame) {
    const struct {
        const char* name;
        bool locked;  ///< DoorLockedTrigger, removed on leaving; else VisibleGameObjectTrigger, removed inside
    } cases[] = {{"DoorLockedTrigger", true}, {"VisibleGameObjectTrigger", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        // Started before the frames below, so that it runs in the physics steps of the long frame.
        auto& script = Object("Script").AddComponent<EachPhysicsStep>();
        AnimationController* bubble = nullptr;
        SceneObject& shown = Object("Shown", false);
        if (c.locked) {
            auto& locked = Volume<DoorLockedTrigger>();
            locked.Dialog = *(bubble = &Controller(Object("Bubble")));
            WalkIn();
            ASSERT_EQ(bubble->CurrentState(), "Visible");
        } else {
            Volume<VisibleGameObjectTrigger>().VisibleObject = shown;
            player->GetTransform().SetPosition(kInside);
            Frame();  // the enter report; the first stay comes in the long frame below
            ASSERT_FALSE(shown.ActiveSelf());
        }

        // One long frame of three physics steps. The locked door: out (the leave fades the hint and
        // removes the trigger), back in, and a stay. The reveal: a stay (shows and removes), then
        // something hides the object again before the next stay.
        script.change = [&](int step) {
            if (c.locked && step < 2) player->GetTransform().SetPosition(step == 0 ? kOutside : kInside);
            if (!c.locked && step > 0) shown.SetActive(false);
        };
        Step(1, 3 * gloam::Time::FixedDeltaTime());
        EXPECT_EQ(World().Find("Trigger") == nullptr, c.locked);
        if (c.locked) {
            EXPECT_EQ(bubble->CurrentState(), "Fade");
        } else {
            EXPECT_FALSE(shown.ActiveSelf());
            EXPECT_FALSE(World().Find("Trigger")->GetComponent<VisibleGameObjectTrigger>());
        }
    }
}

TEST_F(UseComponentsTest, RevealTriggersShowTheirObjectForThePlayerOnly) {
    const struct {
        const char* name;
        bool staysAfter;
    } cases[] = {{"ReminderTrigger", true}, {"VisibleGameObjectTrigger", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        SceneObject& shown = Object("Shown", false);
        gloam::Component* trigger;
        if (c.staysAfter) {
            auto& t = Volume<ReminderTrigger>();
            t.Reminder = shown;
            trigger = &t;
        } else {
            auto& t = Volume<VisibleGameObjectTrigger>();
            t.VisibleObject = shown;
            trigger = &t;
        }
        const Ref<gloam::Component> alive = *trigger;
        SceneObject& other = Object("Crate");
        other.GetTransform().SetPosition(kInside);
        other.AddComponent<gloam::SphereCollider>();
        other.AddComponent<gloam::PhysicsBody>().isKinematic = true;
        Frame(3);
        EXPECT_FALSE(shown.ActiveSelf());
        gloam::Destroy(other);

        WalkIn();
        EXPECT_TRUE(shown.ActiveSelf());
        WalkOut();
        shown.SetActive(false);
        WalkIn();
        EXPECT_EQ(shown.ActiveSelf(), c.staysAfter) << "acts again only while it stays";
        EXPECT_EQ(static_cast<bool>(alive), c.staysAfter);
    }
}

}  // namespace
}  // namespace game_test
