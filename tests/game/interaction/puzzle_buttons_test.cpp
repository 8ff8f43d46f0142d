// The puzzles: a press on an armed button acts at once, and after its delay freezes the player for the
// close-up (or, for a terminal without Player, leaves it free) and hands over to what comes next. The
// final-state setters act once on activation.

#include <functional>

#include "engine/core/type_registry.h"
#include "game/interaction/final_state_setters.h"
#include "game/interaction/puzzle_buttons.h"
#include "game/interaction/use_triggers.h"
#include "game/player/cut_switches.h"
#include "tests/game/interaction/interaction_test_support.h"

namespace game_test {
namespace {

using gloam::AnimationController;
using gloam::Ref;
using gloam::SceneObject;

// Stands in for the cheat mode the cutscenes allow until the cheats exist; the real one replaces it
// under the same name.
class CheatStandIn : public gloam::Component {};

// Plays each puzzle from the approach to the hand-over in a level that is rebuilt for every case.
// A trigger volume and a button are wired to each other; walking the player into the volume arms
// the button, and a press then removes the trigger and starts a short delay. After the delay the
// tests look at the player's parts through ExpectFrozen(), at the objects that come next and at
// the cheat component. Because BuildPuzzleLevel() replaces the runtime, pointers and references
// taken from an earlier level must not be used after it.
class PuzzleButtonsTest : public InteractionTest {
protected:
    PuzzleButtonsTest() { BuildPuzzleLevel(); }

    // Build() makes a new runtime and reassigns the player's pointers; the cheat object has to be
    // made again after it, in the new world.
    void BuildPuzzleLevel() {
        Build();
        auto& registry = gloam::TypeRegistry::Global();
        // The registry is global and outlives each runtime, so the name is added only if no
        // earlier case, test or real component has taken it.
        if (!registry.Find("CheatGameMode_3")) registry.AddComponent<CheatStandIn>("CheatGameMode_3");
        cheat = Object("Cheats", true, "CheatController").AddComponent("CheatGameMode_3");
        // Starts disabled, so finding it enabled later shows that the button allowed the cheat
        // mode.
        cheat->SetEnabled(false);
        use->SetEnabled(false);
    }

    // Use must be off whether or not the player is frozen; the other four parts follow the
    // argument. With false, the legs, camera animation and camera sound must be on and the body
    // must be in some state other than the disabled one.
    void ExpectFrozen(bool frozen) {
        EXPECT_FALSE(use->Enabled());
        EXPECT_EQ(legs->Enabled(), !frozen) << "first-person controller";
        EXPECT_EQ(body->CurrentState() == "FPSAnimationControllerDisabled", frozen) << body->CurrentState();
        EXPECT_EQ(cameraAnimation->Enabled(), !frozen) << "camera animation";
        EXPECT_EQ(cameraSound->Enabled(), !frozen) << "camera sound";
    }

    gloam::Component* cheat = nullptr;
};

TEST_F(PuzzleButtonsTest, APressWhileArmedActsAndAfterTheDelayFreezesThePlayerForWhatFollows) {
    struct Case {
        const char* name;
        // Builds the button straight ahead and its use trigger "Trigger"; returns the button.
        std::function<gloam::Component&()> build;
        // A function, because the controller exists only once build has run, and it sits on the
        // button for two cases but on a separate object for the terminal.
        std::function<AnimationController&()> highlight;
        std::function<void()> expectPressed;  ///< besides the highlight and the trigger
        std::function<void()> expectAfter;    ///< besides the freeze
        bool allowsCheat;
        bool removesObject;
    };
    // Filled by the build functions and read by the checks. Each build sets cut, which the loop
    // uses for every case; a new case must set it too, or the loop would follow a pointer into the
    // previous level.
    SceneObject* cut = nullptr;
    SceneObject* reminder = nullptr;
    SceneObject* miniGame = nullptr;
    AnimationController* terminalLight = nullptr;
    const Case cases[] = {
        {"CutFlashLight_Button",
         [&]() -> gloam::Component& {
             auto& button = Interactable<CutFlashLight_Button>("Button");
             Controller(button.Owner());
             auto& trigger = Volume<FlashLightTakeTrigger>();
             // The two refer to each other: the trigger needs the button to arm it, and the button
             // needs the trigger to remove it when pressed.
             trigger.FlashLight = button.Owner();
             button.FlashLightTakeTrigger = trigger.Owner();
             button.PlayerModel = *body;
             button.PlayerCamera = *playerCamera;
             button.CutFlashLightTake = *(cut = &Object("CutFlashLightTake", false));
             return button;
         },
         [&]() -> AnimationController& { return *World().Find("Button")->GetComponent<AnimationController>(); },
         [] {}, [&] { EXPECT_TRUE(cut->ActiveSelf()); }, true, true},
        {"MiniGameFuseBox_Button",
         [&]() -> gloam::Component& {
             auto& button = Interactable<MiniGameFuseBox_Button>("Button");
             Controller(button.Owner());
             // Added while its object is inactive, so that it waits disabled as in a scene.
             button.Owner().SetActive(false);
             // Kept disabled until the press. That it then ran is seen from the hand's animation
             // being off in expectPressed.
             button.Owner().AddComponent<RunHandOffAfterUse>().SetEnabled(false);
             button.Owner().SetActive(true);
             auto& trigger = Volume<FuseBoxTrigger>();
             trigger.FuseBox = button.Owner();
             button.FuseBoxTrigger = trigger.Owner();
             button.PlayerModel = *body;
             button.PlayerCamera = *playerCamera;
             // The close-up takes the part of cut here, so the loop's checks that nothing shows
             // too early cover it as well.
             button.FuseBox = *(cut = &Object("FuseBoxCloseUp", false));
             button.PlayerInteractiveReminder = *(reminder = &Object("Reminder"));
             button.MiniGameFuseBox = *(miniGame = &Object("MiniGame", false));
             return button;
         },
         [&]() -> AnimationController& { return *World().Find("Button")->GetComponent<AnimationController>(); },
         [&] { EXPECT_FALSE(handAnimation->Enabled()) << "the hand's animation is handed off"; },
         [&] {
             EXPECT_TRUE(cut->ActiveSelf());
             EXPECT_TRUE(miniGame->ActiveSelf());
             EXPECT_EQ(World().Find("Reminder"), nullptr);
         },
         false, false},
        {"PosTerminal_Button with Player",
         [&]() -> gloam::Component& {
             auto& button = Interactable<PosTerminal_Button>("Button");
             auto& trigger = Volume<PosTerminalUseTrigger>();
             trigger.PosTerminalButton = button.Owner();
             // One controller on its own object is the highlight for both the trigger and the
             // button, so highlight() returns it and does not search the button.
             trigger.PosTerminalInteractive = button.PosTerminalInteractive = *(terminalLight = &Controller(Object("Light")));
             button.PosTerminalUseTrigger = trigger.Owner();
             button.PlayerModel = body->Owner();
             button.PlayerCamera = *playerCamera;
             // Setting Player is what selects the freeze and the cutscene; the next test also
             // covers the terminal without it.
             button.Player = *player;
             button.CutSixOptional = *(cut = &Object("CutSixOptional", false));
             return button;
         },
         [&]() -> AnimationController& { return *terminalLight; }, [] {}, [&] { EXPECT_TRUE(cut->ActiveSelf()); },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildPuzzleLevel();
        // The component and its object are held separately, because the button component goes in
        // every case while the fuse box keeps its object.
        const Ref<gloam::Component> button = c.build();
        const Ref<SceneObject> object = button->Owner();
        Frame();

        // Not armed: nothing happens.
        Press();
        // Ten frames are twice what the delayed part is given below, so an action that was merely
        // late would show up as well.
        Frame(10);
        EXPECT_NE(c.highlight().CurrentState(), "InteractiveNotBlinking");
        EXPECT_NE(World().Find("Trigger"), nullptr);
        EXPECT_FALSE(cut->ActiveSelf());

        WalkIn();
        // Press() is not used, because it runs another frame after the release and would use up
        // part of the delay. The release fed here is taken up by the next Frame.
        runtime->GetInput().FeedPointerButton(true);
        Frame();
        runtime->GetInput().FeedPointerButton(false);
        EXPECT_EQ(c.highlight().CurrentState(), "InteractiveNotBlinking");
        // The trigger goes in the frame of the press itself, not after the delay.
        EXPECT_EQ(World().Find("Trigger"), nullptr);
        c.expectPressed();
        EXPECT_TRUE(use->Enabled()) << "not before the delay";
        EXPECT_FALSE(cut->ActiveSelf());

        // Five frames of 0.02 s give the delay 0.1 s to run out.
        Frame(5);
        ExpectFrozen(true);
        c.expectAfter();
        EXPECT_EQ(cheat->Enabled(), c.allowsCheat);
        EXPECT_FALSE(button);
        EXPECT_EQ(static_cast<bool>(object), !c.removesObject);
    }
}

TEST_F(PuzzleButtonsTest, TheTerminalTurnsTheLightsGreenAndWithoutPlayerShowsTheNextStepAndLeavesThePlayerFree) {
    for (bool withPlayer : {false, true}) {
        SCOPED_TRACE(withPlayer ? "with Player" : "without Player");
        BuildPuzzleLevel();
        auto& button = Interactable<PosTerminal_Button>("Button");
        auto& trigger = Volume<PosTerminalUseTrigger>();
        trigger.PosTerminalButton = button.Owner();
        button.PosTerminalUseTrigger = trigger.Owner();
        button.PlayerModel = body->Owner();
        button.PlayerCamera = *playerCamera;
        // The only difference between the two rounds, so every result that depends on withPlayer
        // below comes from this field.
        if (withPlayer) button.Player = *player;
        SceneObject& card = Object("CardInside", false);
        SceneObject& displayOn = Object("DisplayOn", false);
        button.CardInside = card;
        button.PosTerminalDisplayOn = displayOn;
        button.PosTerminalDisplayOff = Object("DisplayOff");
        SceneObject* green[] = {&Object("Green1", false), &Object("Green2", false), &Object("Green3", false)};
        button.LightTrafficOneGreen = *green[0];
        button.LightTrafficTwoGreen = *green[1];
        button.LightTrafficThreeGreen = *green[2];
        button.LightTrafficOne = Object("Red1");
        button.LightTrafficTwo = Object("Red2");
        button.LightTrafficThree = Object("Red3");
        button.Gas = Object("Gas");
        button.Blacky = Object("Blacky");
        // Held as a Ref because the round without Player destroys it, and the checks must be able
        // to ask whether it still exists.
        const Ref<SceneObject> cut = Object("CutSixOptional", false);
        button.CutSixOptional = cut;
        SceneObject& dialog = Object("Dialog11", false);
        SceneObject& quest = Object("QuestEight", false);
        button.Dialog11_Trigger = dialog;
        button.QuestEightChanger = quest;
        Frame();

        WalkIn();
        Press();
        Frame(5);
        EXPECT_TRUE(card.ActiveSelf() && displayOn.ActiveSelf());
        for (SceneObject* g : green) EXPECT_TRUE(g->ActiveSelf()) << g->Name();
        // These go in both rounds, the terminal's own object among them.
        for (const char* gone : {"DisplayOff", "Red1", "Red2", "Red3", "Gas", "Blacky", "Button"})
            EXPECT_EQ(World().Find(gone), nullptr) << gone;
        // Without Player the legs, body and camera stay as they were, yet Use must still have been
        // switched off.
        ExpectFrozen(withPlayer);
        EXPECT_EQ(cheat->Enabled(), withPlayer);
        // The test of cut comes first because the object is gone without Player; the expression is
        // then false without touching it.
        EXPECT_EQ(cut && cut->ActiveSelf(), withPlayer) << "the optional cutscene";
        EXPECT_EQ(static_cast<bool>(cut), withPlayer) << "without Player the cutscene is destroyed";
        // The dialog and the quest step appear exactly when the cutscene does not, so the story
        // goes on by one way or the other.
        EXPECT_EQ(dialog.ActiveSelf(), !withPlayer);
        EXPECT_EQ(quest.ActiveSelf(), !withPlayer);
    }
}

// The terminal names the player's body by its scene object (the freeze plays on that object's
// controller, as the table above shows), so a scene gives it an object id.
TEST_F(PuzzleButtonsTest, ASceneGivesTheTerminalThePlayersBodyAsAnObject) {
    // The field holds the id "body" while the object is named "TerminalBody", so the reference can
    // be found only by id.
    Scene("Terminal", R"({"objects": [
        {"id": "body", "name": "TerminalBody", "components": [{"type": "AnimationController", "fields": {"controller": "Props"}}]},
        {"name": "Terminal", "components": [{"type": "PosTerminal_Button", "fields": {"PlayerModel": "body"}}]}]})");
    // On failure the last log line is printed as the reason; back() is called only when there is
    // one.
    ASSERT_TRUE(runtime->LoadScene("Terminal")) << (log.Lines().empty() ? "" : log.Lines().back().text);
    auto* button = World().Find("Terminal")->GetComponent<PosTerminal_Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->PlayerModel.GetHandle(), World().Find("TerminalBody")->GetHandle());
}

// Only the flashlight twins of the body and camera fields are set, and PlayerModel and
// PlayerCamera stay empty, so the freeze has to reach the player through the twins.
TEST_F(PuzzleButtonsTest, TheFuseBoxWorksInFlashlightScenesThroughTheTwinsAndItsSwitchGivesTheCameraBack) {
    auto& button = Interactable<MiniGameFuseBox_Button>("Button");
    Controller(button.Owner());
    auto& trigger = Volume<FuseBoxTrigger>();
    trigger.FuseBox = button.Owner();
    button.FuseBoxTrigger = trigger.Owner();
    button.PlayerModelFlashLight = *body;
    button.PlayerFlashLightCamera = *playerCamera;
    SceneObject& closeUp = Object("FuseBoxCloseUp", false);
    button.FuseBox = closeUp;
    AnimationController& fuseBox = Controller(closeUp);
    SceneObject& miniGame = Object("MiniGame", false);
    button.MiniGameFuseBox = miniGame;
    AnimationController& miniGameAnimation = Controller(miniGame);
    // The switch shows with the mini-game, between the camera and the fuse box.
    SceneObject& switchObject = Object("Switch", true, nullptr, &miniGame);
    // Places the switch at z = 3, in front of the button at z = 5 on the pointer's ray. Its parent
    // is inactive during the first press, which therefore goes through to the button; once the
    // mini-game shows, the same press lands on the switch.
    switchObject.GetTransform().SetPosition(kAhead - gloam::Vec3{0, 0, 2});
    switchObject.AddComponent<gloam::BoxCollider>().size = {1, 1, 0.2f};
    // Left enabled, unlike what Interactable() makes, so it needs no trigger volume to arm it.
    auto& switcher = switchObject.AddComponent<MiniGameFuseBox_ButtonTwo>();
    switcher.PlayerFlashLightCamera = *playerCamera;
    switcher.FuseBox = fuseBox;
    switcher.MiniGameFuseBox = miniGameAnimation;
    Frame();

    WalkIn();
    Press();
    Frame(5);
    ExpectFrozen(true);
    // Stops here if the mini-game is not showing, since the next press would then have no switch
    // to hit.
    ASSERT_TRUE(miniGame.ActiveSelf());

    Press();
    EXPECT_EQ(fuseBox.CurrentState(), "FuseBox02_SwitcherIActivate");
    EXPECT_EQ(miniGameAnimation.CurrentState(), "EndMiniGame");
    // Both were off in the frozen check above, so the switch has turned them on again.
    EXPECT_TRUE(cameraAnimation->Enabled());
    EXPECT_TRUE(cameraSound->Enabled());
    EXPECT_FALSE(legs->Enabled()) << "the mini-game's end hands control back, not the switch";
    EXPECT_EQ(World().Find("Switch"), nullptr);
}

TEST_F(PuzzleButtonsTest, FinalStateSettersActOnceOnActivation) {
    AnimationController* anim[] = {&Controller(Object("FuseBox")), &Controller(Object("Lever")),
                                   &Controller(Object("LeverCompanion")), &Controller(Object("SecretDoor"))};
    AnimationController& energy = Controller(Object("Energy"));
    // Off at the start, because EnergyDisable, despite its name, switches this controller on.
    energy.SetEnabled(false);
    // Inactive while its components are added and their fields filled, so the setters do not act
    // before they have their targets.
    SceneObject& setters = Object("Setters", false);
    auto& chapter = setters.AddComponent<ChapterOneFiveAnimatorController>();
    chapter.FuseBox = *anim[0];
    chapter.LeverSwitch = *anim[1];
    chapter.LeverSwitchCompanion = *anim[2];
    chapter.SecretDoor = *anim[3];
    setters.AddComponent<EnergyDisable>().EnergyDisabled = energy;
    // A frame with the object inactive shows that the setters wait for activation and not just for
    // a frame to pass.
    Frame();
    EXPECT_EQ(anim[0]->CurrentState(), "Idle");

    setters.SetActive(true);
    // In the order of anim; the lever and its companion play the same state.
    const char* expected[] = {"FuseBox02_SwitcherIActivate", "PanelSwitcher03_ON", "PanelSwitcher03_ON", "YellowDoorOpen"};
    // No frame runs after SetActive, so the states must be set during the activation itself.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(anim[i]->CurrentState(), expected[i]) << i;
    EXPECT_TRUE(energy.Enabled());
    Frame();
    // One frame later both setters have removed themselves, which is why they act only once; their
    // object stays.
    EXPECT_TRUE(setters.Components().empty());

    // Given back its legs before its first frame.
    legs->SetEnabled(false);
    // Held as a Ref so that the last check can see that the component is gone after a single
    // frame.
    const Ref<PlayerFlashLightAfterCutSix> after = Object("After").AddComponent<PlayerFlashLightAfterCutSix>();
    Frame();
    EXPECT_TRUE(legs->Enabled());
    EXPECT_FALSE(after);
}

}  // namespace
}  // namespace game_test
