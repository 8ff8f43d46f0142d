// The switches inside cutscene objects and the pause guards, in a scene built by the test: each
// switch acts once when its object becomes active; each guard switches its targets at exactly 0 and
// exactly 1 only, with its own rule for empty fields. The running hand of the companion-arm variant
// is here too, with its hand controller and pause button.

#include <functional>

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/first_person_controller.h"
#include "game/player/cut_switches.h"
#include "game/player/pause_guards.h"
#include "game/player/run_alf_hand.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using gloam::AnimationController;
using gloam::SceneObject;

// Builds a small scene by hand for each test, wires one component's fields to the objects in it,
// triggers the component and checks what became of those objects. A switch is created on an
// inactive object, gets its fields, and acts inside the SetActive call itself, while its removal
// shows only after the next Step. The pause guards are driven by the time scale and the running
// hand by keys, both read during a Step. Audio pause is set through static calls, so the fixture
// clears it before and after each test. References to scene objects last only as long as the
// runtime that made them.
constexpr const char* kHandController = R"({"defaultState": "Idle", "states": {
    "Idle": {}, "Speak": {}, "Silent": {}, "AlfHandRun": {}, "ArmFlashLightDLC": {}}})";

class SwitchesTest : public GameTest {
protected:
    // The controller file has to be written before Controller() asks for the asset "Hand", and the
    // runtime has to be started before any helper touches World().
    SwitchesTest() {
        content.Write("controllers/Hand.json", kHandController);
        Start();
        gloam::AudioListener::SetPaused(false);
    }
    ~SwitchesTest() override { gloam::AudioListener::SetPaused(false); }

    // The active state is set last, on an object that has no components yet, so components added
    // to an inactive object first become active when the test says so.
    SceneObject& Object(const char* name, bool active = true, const char* tag = nullptr) {
        SceneObject& o = World().CreateObject(name);
        if (tag) o.SetTag(tag);
        o.SetActive(active);
        return o;
    }
    // AddComponent returns a component without an asset, possibly on an active object. Switching
    // it off and on after the assignment enables it again with the asset in place, so it starts in
    // the default state "Idle".
    AnimationController& Controller(SceneObject& o) {
        auto& c = o.AddComponent<AnimationController>();
        // The cast is unchecked: "Hand" must name an animation controller asset.
        c.controller = &static_cast<gloam::AnimationControllerAsset&>(runtime->GetContent().LoadAsset("Hand"));
        c.SetEnabled(false);
        c.SetEnabled(true);
        return c;
    }
    // A switch on an inactive object, to be activated by the test as a cutscene would.
    template <class T>
    T& Switch(const char* name = "Switch") {
        // The fields are still empty here. The caller must fill them before activating the owner,
        // because the switch acts at that moment.
        return Object(name, false).AddComponent<T>();
    }
    // A key fed as down stays down over the following frames until it is fed as up.
    void Key(gloam::Key key, bool down) { runtime->GetInput().FeedKey(key, down); }
};

TEST_F(SwitchesTest, BeforeCutTakesThePlayerOutAndPlaysTheCutAtFullSpeedWithSound) {
    const struct {
        const char* name;
        bool plainPlayer;  ///< Player set; else only its twin PlayerFlashLight
        bool destroyPlayer;
    } cases[] = {{"the flashlight twin stands in", false, false}, {"the player is destroyed", true, true}};
    // Each case gets a new runtime, so no object of the same name is left from the case before,
    // and references from that case must not be used again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        Start();
        SceneObject& ui = Object("UI");
        SceneObject& uiTwin = Object("UIFlashLight");
        SceneObject& player = Object("Player");
        SceneObject& twin = Object("PlayerFlashLight");
        auto& cut = Switch<BeforeCut>();
        cut.UI = ui;
        cut.UIFlashLight = uiTwin;
        // In the first case an object named "Player" exists but the field stays empty. The switch
        // must then take out the twin and leave that object active.
        if (c.plainPlayer) cut.Player = player;
        cut.PlayerFlashLight = twin;
        cut.DestroyPlayer = c.destroyPlayer;
        Step();
        // Both values are set to the opposite of what the cut needs, and only after the Step, so
        // the checks below can pass only if the switch changed them.
        gloam::Time::SetTimeScale(0.0f);
        gloam::AudioListener::SetPaused(true);

        cut.Owner().SetActive(true);
        EXPECT_EQ(gloam::Time::TimeScale(), 1.0f);
        EXPECT_FALSE(gloam::AudioListener::Paused());
        EXPECT_FALSE(ui.ActiveSelf());
        EXPECT_FALSE(uiTwin.ActiveSelf());
        EXPECT_FALSE((c.plainPlayer ? player : twin).ActiveSelf());
        EXPECT_TRUE((c.plainPlayer ? twin : player).ActiveSelf());
        // The next Step removes the component, after which `cut` dangles. The owner is therefore
        // taken now, and the player is held by a Ref, which can be tested after the object is
        // destroyed, unlike a plain reference.
        SceneObject& cutObject = cut.Owner();
        const gloam::Ref<SceneObject> plain = player;
        Step();
        // Only the component goes; the object that carries the cutscene remains.
        EXPECT_EQ(cutObject.GetComponent<BeforeCut>(), nullptr);
        EXPECT_EQ(static_cast<bool>(plain), !c.destroyPlayer);
    }
}

TEST_F(SwitchesTest, AfterCutBringsThePlayerBackAndShowsTheFlashlightUIOnlyWithoutAFlashlight) {
    for (bool withFlashLight : {false, true}) {
        SCOPED_TRACE(withFlashLight ? "with a flashlight" : "without a flashlight");
        runtime.reset();
        Start();
        SceneObject& ui = Object("UI", false);
        SceneObject& uiTwin = Object("UIFlashLight", false);
        // This is the player as a cutscene leaves it: inactive, with its walking component
        // disabled. Both must be undone, since activating the object alone would leave it unable
        // to walk.
        SceneObject& player = Object("PlayerFlashLight", true, "Player");
        player.AddComponent<gloam::CharacterController>();
        auto& legs = player.AddComponent<gloam::FirstPersonController>();
        legs.SetEnabled(false);
        player.SetActive(false);
        SceneObject& quest = Object("Quest", false);
        auto& cut = Switch<AfterCut>("Cut");
        cut.UI = ui;
        cut.UIFlashLight = uiTwin;
        cut.PlayerFlashLight = player;
        cut.QuestChanger = quest;
        if (withFlashLight) cut.FlashLight = Object("FlashLight");
        Step();

        cut.Owner().SetActive(true);
        EXPECT_TRUE(ui.ActiveSelf());
        EXPECT_EQ(uiTwin.ActiveSelf(), !withFlashLight);
        EXPECT_TRUE(player.ActiveSelf());
        EXPECT_TRUE(legs.Enabled());
        EXPECT_TRUE(quest.ActiveSelf());
        Step();
        // Here the whole object goes out of the scene, where BeforeCut removes just itself.
        EXPECT_EQ(World().Find("Cut"), nullptr);
    }
}

// The player, out of play, is put on a mark on a higher floor; brought back, it stands and walks
// there, not where its capsule was when it was taken out.
TEST_F(SwitchesTest, PlayerToMarkPutsThePlayerWhereItsMarkStandsFacingItsWay) {
    // A box one unit high centred at y -0.5 has its top at 0, and one at 4.5 has its top at 5. The
    // high floor reaches 3 units either way from x 20 and z 20, so the mark at z 21 and the short
    // walk along x stay on it.
    auto floor = [&](const char* name, gloam::Vec3 at) {
        SceneObject& f = Object(name);
        f.GetTransform().SetPosition(at);
        f.GetTransform().SetLocalScale({6.0f, 1.0f, 6.0f});
        f.AddComponent<gloam::BoxCollider>();
    };
    floor("Low Floor", {0.0f, -0.5f, 0.0f});
    floor("High Floor", {20.0f, 4.5f, 20.0f});
    SceneObject& player = Object("Player", true, "Player");
    player.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    player.AddComponent<gloam::CharacterController>();
    auto& legs = player.AddComponent<gloam::FirstPersonController>();
    // Lets the player settle on the low floor first, so that its capsule has an old place which a
    // faulty move could bring it back to.
    Step(10);
    player.SetActive(false);

    auto& place = Switch<PlayerToMark>("Mark");
    place.PlayerFlashLight = player;  // the twin stands in for an empty Player
    place.GetTransform().SetPosition({20.0f, 6.0f, 21.0f});
    // The mark is also pitched by 20 degrees. If the player took that over, its forward x would be
    // cos 20, about 0.94, and the check for 1 within 0.001 would fail.
    place.GetTransform().SetEulerAnglesWorld({20.0f, 90.0f, 0.0f});
    // The move happens while the player is still inactive; only afterwards is it activated and its
    // walking enabled.
    place.Owner().SetActive(true);
    player.SetActive(true);
    legs.SetEnabled(true);
    Step(25);
    const gloam::Vec3 at = player.GetTransform().Position();
    EXPECT_NEAR(at.x, 20.0f, 0.05f);
    EXPECT_NEAR(at.z, 21.0f, 0.05f);
    EXPECT_NEAR(at.y, 6.0f, 0.15f) << "stands on the high floor";
    EXPECT_NEAR(player.GetTransform().Forward().x, 1.0f, 1e-3f) << "turned to the mark's yaw, level";

    // Walking from there moves along the mark's facing.
    Key(gloam::Key::W, true);
    Step(10);
    Key(gloam::Key::W, false);
    // A yaw of 90 degrees faces along +x, so holding W must raise x from 20 while y stays at floor
    // height.
    EXPECT_GT(player.GetTransform().Position().x, 20.5f);
    EXPECT_NEAR(player.GetTransform().Position().y, 6.0f, 0.15f);
}

TEST_F(SwitchesTest, OneShotSwitchesActOnceAndReactivatingTheirObjectDoesNothing) {
    // The two RunHand cases are given no reference to this object, so they have to find it
    // themselves.
    SceneObject& hand = Object("Hand", true, "Hand");
    AnimationController& handController = Controller(hand);
    SceneObject& head = Object("Head");
    AnimationController& headController = Controller(head);
    SceneObject& shown = Object("Shown", false);
    SceneObject& hidden = Object("Hidden");

    // `add` builds the switch and puts its target in the state not yet acted on, `acted` reads the
    // target, and `undo` restores it so that a second action would show.
    struct Case {
        const char* name;
        std::function<gloam::Component&()> add;
        std::function<bool()> acted;
        std::function<void()> undo;
    };
    // The return types are spelled out because a deduced one would give a copy of the component
    // instead of a reference to it.
    const Case cases[] = {
        {"NPCSpeakCut", [&]() -> gloam::Component& { auto& s = Switch<NPCSpeakCut>(); s.Head = headController; return s; },
         [&] { return headController.CurrentState() == "Speak"; }, [&] { headController.Play("Idle"); }},
        {"NPCSilentCut", [&]() -> gloam::Component& { auto& s = Switch<NPCSilentCut>(); s.Head = headController; return s; },
         [&] { return headController.CurrentState() == "Silent"; }, [&] { headController.Play("Idle"); }},
        {"AnimatorEnabled", [&]() -> gloam::Component& {
             // This case ends with the head's controller disabled, so the cases that read its
             // current state come earlier in the table.
             headController.SetEnabled(false);
             auto& s = Switch<AnimatorEnabled>();
             s.Animator = headController;
             return s;
         },
         [&] { return headController.Enabled(); }, [&] { headController.SetEnabled(false); }},
        {"VisibleGameObject", [&]() -> gloam::Component& { auto& s = Switch<VisibleGameObject>(); s.VisibleObject = shown; return s; },
         [&] { return shown.ActiveSelf(); }, [&] { shown.SetActive(false); }},
        {"InvisibleGameObject", [&]() -> gloam::Component& { auto& s = Switch<InvisibleGameObject>(); s.InvisibleObject = hidden; return s; },
         [&] { return !hidden.ActiveSelf(); }, [&] { hidden.SetActive(true); }},
        {"RunHandOnAfterUse", [&]() -> gloam::Component& { handController.SetEnabled(false); return Switch<RunHandOnAfterUse>(); },
         [&] { return handController.Enabled(); }, [&] { handController.SetEnabled(false); }},
        {"RunHandOffAfterUse", [&]() -> gloam::Component& { handController.SetEnabled(true); return Switch<RunHandOffAfterUse>(); },
         [&] { return !handController.Enabled(); }, [&] { handController.SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch is created inside the loop, so only one exists at a time. Its owner is kept
        // because the component itself is gone after a later Step.
        SceneObject& object = c.add().Owner();
        Step();
        ASSERT_FALSE(c.acted()) << "acted while its object was inactive";
        object.SetActive(true);
        EXPECT_TRUE(c.acted());
        // Off and on again before its removal at the end of the frame, and again after it.
        c.undo();
        object.SetActive(false);
        object.SetActive(true);
        // The component is still there at this point, so the switch itself must remember that it
        // has acted.
        EXPECT_FALSE(c.acted());
        Step();
        EXPECT_TRUE(object.Components().empty());
        object.SetActive(false);
        object.SetActive(true);
        Step();
        EXPECT_FALSE(c.acted());
        gloam::Destroy(object);
    }
}

TEST_F(SwitchesTest, GuardsSwitchTheirTargetsAtExactlyZeroAndOneOnly) {
    auto& buttons = Object("Buttons").AddComponent<ButtonSTFGOff>();
    SceneObject* button[4] = {&Object("B1"), &Object("B2"), &Object("B3"), &Object("B4")};
    buttons.ButtonOne = button[0];
    buttons.ButtonTwo = button[1];
    buttons.ButtonThree = button[2];
    buttons.ButtonFour = button[3];
    auto& sewers = Object("Sewers").AddComponent<DeleteInteractiveCanalizationOnPause>();
    sewers.Card = Object("Card").AddComponent<gloam::BoxCollider>();
    sewers.Door = Object("Door").AddComponent<gloam::BoxCollider>();
    sewers.Button = Object("Button").AddComponent<gloam::BoxCollider>();
    auto& upper = Object("Upper").AddComponent<DeleteInteractiveCanalizationUpOnPause>();
    upper.ElectroShit = Object("Box").AddComponent<gloam::BoxCollider>();
    auto& catacombs = Object("Catacombs").AddComponent<DeleteInteractiveCatacombSOnPause>();
    catacombs.DocumentS = Object("Documents").AddComponent<gloam::BoxCollider>();
    gloam::BoxCollider* colliders[] = {sewers.Card.Get(), sewers.Door.Get(), sewers.Button.Get(),
                                       upper.ElectroShit.Get(), catacombs.DocumentS.Get()};

    // The time scale of each frame and whether everything is switched on after it.
    const struct {
        float scale;
        bool on;
    } frames[] = {{0.0f, false}, {0.5f, false}, {1.0f, true}, {0.5f, true}, {0.0f, false}, {1.0f, true}};
    // The order matters, as each frame starts from the state the last one left. At 0.5 the targets
    // stay off after 0 and stay on after 1, so a rule such as "on above 0" fails in the second
    // frame and "off below 1" in the fourth.
    for (const auto& f : frames) {
        SCOPED_TRACE(f.scale);
        gloam::Time::SetTimeScale(f.scale);
        Step();
        for (SceneObject* b : button) EXPECT_EQ(b->ActiveSelf(), f.on) << b->Name();
        for (gloam::BoxCollider* c : colliders) EXPECT_EQ(c->Enabled(), f.on) << c->Owner().Name();
    }
}

TEST_F(SwitchesTest, GuardsFillEmptyFieldsFromTheLastAndStopWithoutIt) {
    auto& buttons = Object("Buttons").AddComponent<ButtonSTFGOff>();
    SceneObject& one = Object("B1");
    SceneObject& four = Object("B4");
    buttons.ButtonOne = one;
    buttons.ButtonFour = four;
    auto& sewers = Object("Sewers").AddComponent<DeleteInteractiveCanalizationOnPause>();
    auto& door = Object("Door").AddComponent<gloam::BoxCollider>();
    sewers.Door = door;
    sewers.Button = Object("Button").AddComponent<gloam::BoxCollider>();
    // Without their last field: the card and door still switch off in the frame the guard stops.
    auto& orphan = Object("Orphan").AddComponent<DeleteInteractiveCanalizationOnPause>();
    auto& card = Object("OrphanCard").AddComponent<gloam::BoxCollider>();
    orphan.Card = card;
    // The door is shared with the `sewers` guard, which has its last field and keeps running.
    orphan.Door = door;
    auto& upper = Object("Upper").AddComponent<DeleteInteractiveCanalizationUpOnPause>();
    auto& catacombs = Object("Catacombs").AddComponent<DeleteInteractiveCatacombSOnPause>();
    auto& noButtons = Object("NoButtons").AddComponent<ButtonSTFGOff>();
    SceneObject& lone = Object("Lone");
    noButtons.ButtonOne = lone;

    gloam::Time::SetTimeScale(0.0f);
    Step();
    // Empty fields take the value of the last one, ButtonFour, while the filled ButtonOne keeps
    // its own.
    EXPECT_EQ(buttons.ButtonTwo, &four);
    EXPECT_EQ(buttons.ButtonThree, &four);
    EXPECT_EQ(buttons.ButtonOne, &one);
    EXPECT_FALSE(one.ActiveSelf());
    EXPECT_FALSE(four.ActiveSelf());
    EXPECT_EQ(sewers.Card, sewers.Button);
    EXPECT_EQ(sewers.Door, &door);
    EXPECT_FALSE(sewers.Button->Enabled());
    EXPECT_FALSE(card.Enabled());
    // Like the orphan's card, this target is switched off even though its guard disables itself in
    // the same frame.
    EXPECT_FALSE(lone.ActiveSelf());
    for (gloam::Component* stopped : {static_cast<gloam::Component*>(&orphan), static_cast<gloam::Component*>(&upper),
                                      static_cast<gloam::Component*>(&catacombs), static_cast<gloam::Component*>(&noButtons)})
        EXPECT_FALSE(stopped->Enabled()) << stopped->Owner().Name();
    EXPECT_TRUE(sewers.Enabled());
    EXPECT_TRUE(buttons.Enabled());

    // Only the guards that kept going switch back on.
    gloam::Time::SetTimeScale(1.0f);
    Step();
    EXPECT_TRUE(four.ActiveSelf());
    // The door comes back because the running guard also holds it. The card and the lone button
    // belong only to stopped guards and stay off.
    EXPECT_TRUE(door.Enabled());
    EXPECT_FALSE(card.Enabled());
    EXPECT_FALSE(lone.ActiveSelf());
}

TEST_F(SwitchesTest, TheCompanionArmRunsWithShiftAndComesBackOnAnyRelease) {
    SceneObject& hand = Object("Hand", true, "Hand");
    auto& run = hand.AddComponent<RunAlfHand>();
    run.RunHandMovementS = Controller(hand);
    SceneObject& pauseButton = Object("PauseButton");
    run.PauseMenu = pauseButton;
    // The arm state and the pause button are checked together: the button is hidden exactly while
    // the arm runs.
    auto expect = [&](const char* state, bool buttonShown) {
        EXPECT_EQ(run.RunHandMovementS->CurrentState(), state);
        EXPECT_EQ(pauseButton.ActiveSelf(), buttonShown);
    };

    Key(gloam::Key::W, true);
    Step();
    expect("Idle", true);  // walking is not running
    Key(gloam::Key::LeftShift, true);
    Step();
    expect("AlfHandRun", false);
    Key(gloam::Key::A, true);
    Step();
    Key(gloam::Key::A, false);  // still running forward, yet a release in the frame brings the arm back
    Step();
    expect("ArmFlashLightDLC", true);
    // W and LeftShift are still down, so one frame without a release is enough to start the run
    // again.
    Step();
    expect("AlfHandRun", false);
    Key(gloam::Key::LeftShift, false);
    Step();
    expect("ArmFlashLightDLC", true);
    // With only W held the arm stays in "ArmFlashLightDLC"; it does not return to the "Idle" it
    // started from.
    Step(3);
    expect("ArmFlashLightDLC", true);
}

}  // namespace
}  // namespace game_test
