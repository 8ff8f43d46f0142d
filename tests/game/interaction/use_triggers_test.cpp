// The use triggers: each row arms its interactable (use component, highlight, the player's Use) while
// the player stays inside at a time scale of exactly 1, and disarms on leaving or at exactly 0.

#include <functional>

#include "game/interaction/puzzle_buttons.h"
#include "game/interaction/use_components.h"
#include "game/interaction/use_triggers.h"
#include "tests/game/interaction/interaction_test_support.h"

namespace game_test {
namespace {

using gloam::AnimationController;
using gloam::Component;

// One row built in the level: its trigger and what it arms (either may be missing).
struct Built {
    UseTrigger* trigger = nullptr;
    // Null in a row that arms no component of its own, as with CompanionUseTrigger; ExpectArmed
    // then skips this check.
    Component* use = nullptr;
    AnimationController* highlight = nullptr;
};

// Row's builders take the fixture by reference, while the fixture's Rows() returns Row by value,
// so one of the two has to be declared ahead.
class UseTriggersTest;

struct Row {
    const char* name;
    std::function<Built(UseTriggersTest&)> build;
    // True when the trigger tests its own enabled flag before arming. The test expects
    // !checksEnabled after walking into a disabled trigger: false for DoorUseTrigger, true for
    // BoxUseTrigger.
    bool checksEnabled;
    // Animation state names, compared as exact strings. The defaults fit each row with a highlight
    // except FlashLightTakeTrigger, which passes its own pair.
    const char* blinking = "InteractiveBlinking";
    const char* notBlinking = "InteractiveNotBlinking";
};

class UseTriggersTest : public InteractionTest {
protected:
    // The door row, for the tests of the shared rules.
    Built Door() {
        auto& door = Interactable<DoorUse>("Door");
        auto& trigger = Volume<DoorUseTrigger>();
        trigger.Door = door.Owner();
        trigger.Door01_LockerMain = Controller(Object("DoorLocker"));
        return {&trigger, &door, trigger.Door01_LockerMain.Get()};
    }

    // Checks both directions with one flag: armed means everything the row has is on, unarmed
    // means all of it is off. The state name must match the row's, or an armed highlight would
    // read as unarmed.
    void ExpectArmed(const Built& b, bool armed, const char* blinking = "InteractiveBlinking") {
        if (b.use) {
            EXPECT_EQ(b.use->Enabled(), armed) << "use component";
        }
        if (b.highlight) {
            // Unarmed accepts any state but the blinking one, because a controller that no trigger
            // has touched yet is still in its initial state.
            EXPECT_EQ(b.highlight->CurrentState() == blinking, armed) << b.highlight->CurrentState();
        }
        // The player's Use is shared by all rows, so it is checked even when the row has neither
        // component nor highlight.
        EXPECT_EQ(use->Enabled(), armed) << "the player's Use";
    }

    // What each row of the family arms, built as a scene would hold it.
    static std::vector<Row> Rows() {
        using T = UseTriggersTest;
        // The lambdas capture nothing and get the running fixture as t. Being written inside the
        // class, they may still call its protected Door().
        return {
            {"DoorUseTrigger", [](T& t) { return t.Door(); }, true},
            {"DoorWHUseTrigger",
             [](T& t) {
                 auto& door = t.Interactable<DoorWHUse>("Locker");
                 auto& trigger = t.Volume<DoorWHUseTrigger>();
                 gloam::SceneObject& interactive = t.Object("LockerInteractive");
                 AnimationController& highlight = t.Controller(interactive);
                 trigger.Locker = door.Owner();
                 // The field gets the audio source rather than the controller, so the highlight
                 // changes only if the trigger finds the controller on the same object.
                 trigger.LockerInteractive = interactive.AddComponent<gloam::AudioSource>();
                 return Built{&trigger, &door, &highlight};
             },
             true},
            {"KeyUseTrigger",
             [](T& t) {
                 auto& key = t.Interactable<KeyUse>("Key");
                 auto& trigger = t.Volume<KeyUseTrigger>();
                 trigger.Key = key.Owner();
                 // The highlight controller belongs to the key's own object; the trigger is given
                 // no separate field for it.
                 return Built{&trigger, &key, &t.Controller(key.Owner())};
             },
             true},
            {"FlashLightTakeTrigger",
             [](T& t) {
                 auto& button = t.Interactable<CutFlashLight_Button>("FlashLight");
                 auto& trigger = t.Volume<FlashLightTakeTrigger>();
                 trigger.FlashLight = button.Owner();
                 return Built{&trigger, &button, &t.Controller(button.Owner())};
             },
             true, "FlashLightInteractiveBlinking", "FlashLightInteractiveNotBlinking"},
            {"FuseBoxTrigger",
             [](T& t) {
                 auto& button = t.Interactable<MiniGameFuseBox_Button>("FuseBox");
                 auto& trigger = t.Volume<FuseBoxTrigger>();
                 trigger.FuseBox = button.Owner();
                 return Built{&trigger, &button, &t.Controller(button.Owner())};
             },
             true},
            {"PosTerminalUseTrigger",
             [](T& t) {
                 auto& button = t.Interactable<PosTerminal_Button>("Terminal");
                 auto& trigger = t.Volume<PosTerminalUseTrigger>();
                 trigger.PosTerminalButton = button.Owner();
                 trigger.PosTerminalInteractive = t.Controller(t.Object("TerminalLight"));
                 return Built{&trigger, &button, trigger.PosTerminalInteractive.Get()};
             },
             true},
            {"BoxUseTrigger",
             [](T& t) {
                 auto& box = t.Interactable<BoxUse>("Box");
                 auto& trigger = t.Volume<BoxUseTrigger>();
                 trigger.Box = box.Owner();
                 return Built{&trigger, &box, nullptr};
             },
             false},
            {"CompanionUseTrigger", [](T& t) { return Built{&t.Volume<CompanionUseTrigger>(), nullptr, nullptr}; },
             false},
        };
    }
};

TEST_F(UseTriggersTest, EachRowArmsItsInteractableWhileThePlayerStaysInsideAndDisarmsOnLeaving) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Each row gets its own level, so nothing armed by one row carries over. The pointers in
        // Built are used only within their own pass.
        Build();
        const Built b = row.build(*this);
        Frame();

        // Someone else in the volume arms nothing.
        gloam::SceneObject& companion = Object("Companion", true, "Companion");
        companion.GetTransform().SetPosition(kInside - gloam::Vec3{3, 0, 0});
        companion.AddComponent<gloam::SphereCollider>();
        // Kinematic, so gravity does not pull it away during the three frames.
        companion.AddComponent<gloam::PhysicsBody>().isKinematic = true;
        Frame(3);
        ExpectArmed(b, false, row.blinking);
        // Removed before the player enters, so any arming from here on is the player's doing.
        gloam::Destroy(companion);

        // A disabled trigger arms only when its row does not test its enabled flag.
        b.trigger->SetEnabled(false);
        WalkIn();
        ExpectArmed(b, !row.checksEnabled, row.blinking);
        WalkOut();
        // The trigger is still disabled here, so for rows armed despite that, such as
        // BoxUseTrigger, leaving must disarm regardless of the flag.
        ExpectArmed(b, false, row.blinking);

        b.trigger->SetEnabled(true);
        WalkIn();
        ExpectArmed(b, true, row.blinking);
        WalkOut();
        ExpectArmed(b, false, row.blinking);
        if (b.highlight) {
            // Stricter than ExpectArmed: after leaving, the highlight must be in the row's resting
            // state, not merely out of the blinking one.
            EXPECT_EQ(b.highlight->CurrentState(), row.notBlinking);
        }
    }
}

TEST_F(UseTriggersTest, PausingInsideDisarmsAndResumingReArmsInTheNextPhysicsStepWithoutLeaving) {
    const Built b = Door();
    WalkIn();
    ExpectArmed(b, true);

    gloam::Time::SetTimeScale(0.0f);
    Frame();
    ExpectArmed(b, false);
    EXPECT_EQ(b.highlight->CurrentState(), "InteractiveNotBlinking");
    // The player is still inside, so further paused frames must not arm the door again.
    Frame(3);
    ExpectArmed(b, false);

    gloam::Time::SetTimeScale(1.0f);
    // The player never left, so there is no new entry to rely on; staying inside has to be enough
    // to arm.
    Frame();
    ExpectArmed(b, true);
}

TEST_F(UseTriggersTest, AtHalfSpeedNothingArmsAndOnlyLeavingDisarms) {
    const Built b = Door();
    gloam::Time::SetTimeScale(0.5f);
    WalkIn();
    // Four frames at half speed hold two physics steps, so the trigger has had its chances to arm
    // and must have declined them.
    Frame(4);
    ExpectArmed(b, false);

    gloam::Time::SetTimeScale(1.0f);
    Frame();
    ExpectArmed(b, true);
    gloam::Time::SetTimeScale(0.5f);
    // Half speed is neither exactly 1 nor exactly 0, so what was armed at full speed stays armed.
    Frame(4);
    ExpectArmed(b, true);

    WalkOut();
    Frame();  // at half speed a physics step runs every other frame
    ExpectArmed(b, false);
}

}  // namespace
}  // namespace game_test
