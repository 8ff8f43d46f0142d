// The start scene's entries: the disclaimer and its continue button, the start button, the 3D-text
// and mesh entries of the main menu with their role switches, and the hover colours.

#include <functional>
#include <optional>

#include "engine/animation/animation_controller.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/menus/disclaimer.h"
#include "game/menus/end_screen.h"
#include "game/menus/hover_colours.h"
#include "game/menus/link_buttons.h"
#include "game/menus/start_menu_entries.h"
#include "tests/game/menus/menus_test_support.h"

namespace game_test {
namespace {

using gloam::Color;
using gloam::SceneObject;

// Colours are compared for exact equality below. That works because their channels are 0, 0.5 or
// 1, which a float holds exactly.
const Color kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

// Fixture for the start scene's entries. Outcome turns one press into a single string, so a table
// row can state the whole result and a side effect that the row doesn't name fails the comparison.
class StartMenus : public MenuTest {
public:
    // Runs `act` the way Effects does and adds what the run did besides its objects: "quit", the
    // quality level it set ("quality=3", only when both runs agree whatever level they started at)
    // and "click" when the click sound played in both.
    std::string Outcome(const std::function<void(bool start)>& act) {
        // Slot 0 belongs to the run with start true and slot 1 to the run with start false. The
        // reads after Effects rely on both runs having taken place: two empty optionals would
        // compare equal and then be dereferenced.
        std::optional<int> quality[2];
        bool quit[2] = {}, clicked[2] = {};
        const std::string effects = Effects([&](bool start) {
            Quiet();
            const int run = start ? 0 : 1;
            // The two runs begin at different levels, so an entry that leaves the level alone ends
            // at 0 and 5 and adds nothing. One that sets Fastest ends at 0 in both and gives
            // "quality=0", although the first run was already there.
            gloam::QualitySettings::SetQualityLevel(start ? 0 : 5);
            act(start);
            quality[run] = gloam::QualitySettings::GetQualityLevel();
            quit[run] = App().QuitRequested();
            // Exactly one sound counts as a click; an entry that played it twice would lose
            // "click" from its outcome.
            clicked[run] = Clicks() == 1;
        });
        // The order of the parts is fixed: object effects, then quit, quality and click. The
        // expected strings in the tables must keep it, as in "quit click" or "quality=3 click".
        std::string out = effects;
        auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
        if (quit[0] && quit[1]) add("quit");
        // Equal levels in both runs mean that the press set the level, as the starting levels
        // differ.
        if (quality[0] == quality[1]) add("quality=" + std::to_string(*quality[0]));
        if (clicked[0] && clicked[1]) add("click");
        return out;
    }
};

// Rows with two switches on pin the order of precedence: quit before start, Good before Simple,
// and a quality level before the intro. With quit and start both on, the outcome is just "quit
// click", with none of the start's changes to cameras or music. With no switch on, the sound still
// plays.
TEST_F(StartMenus, AMeshEntryActsOnItsFirstSwitchThatIsOn) {
    const struct {
        const char* name;
        // Turns on the row's role switches. The rest keep their defaults, so a row names just what
        // it tests.
        std::function<void(MenuManagerNew&)> switches;
        std::string outcome;
    } cases[] = {
        {"quit", [](auto& m) { m.isQuitButton = true; }, "quit click"},
        {"quit wins over start", [](auto& m) { m.isQuitButton = m.isStartButton = true; }, "quit click"},
        {"fastest", [](auto& m) { m.isQualityButtonFastest = true; }, "quality=0 click"},
        {"fast", [](auto& m) { m.isQualityButtonFast = true; }, "quality=1 click"},
        {"simple", [](auto& m) { m.isQualityButtonSimple = true; }, "quality=2 click"},
        {"good before simple", [](auto& m) { m.isQualityButtonGood = m.isQualityButtonSimple = true; }, "quality=3 click"},
        {"beautiful", [](auto& m) { m.isQualityButtonBeautiful = true; }, "quality=4 click"},
        {"fantastic", [](auto& m) { m.isQualityButtonFantastic = true; }, "quality=5 click"},
        {"a quality level before the intro", [](auto& m) { m.isQualityButtonFast = m.isRealIntroButton = true; },
         "quality=1 click"},
        {"intro", [](auto& m) { m.isRealIntroButton = true; }, "RealIntro=on MainTextSAndButtonS=off click"},
        {"intro back", [](auto& m) { m.isRealIntroBackButton = true; }, "RealIntro=off MainTextSAndButtonS=on click"},
        {"start", [](auto& m) { m.isStartButton = true; },
         "CameraActive=gone RealIntro=gone MainTextSAndButtonS=gone MusicFade=enabled CameraAnimationS>Start click"},
        {"options", [](auto& m) { m.isOptionsButton = true; },
         "CameraActive=off ButtonSActive=off CameraAnimationS>SettingS click"},
        {"options back", [](auto& m) { m.isOptionsBackButton = true; },
         "ButtonSActive=off CameraAnimationS>SettingSBack click"},
        {"developers", [](auto& m) { m.isDeveloperSButton = true; },
         "CameraActive=off ButtonSActive=off CameraAnimationS>DeveloperS click"},
        {"developers back", [](auto& m) { m.isDeveloperSBackButton = true; },
         "ButtonSActive=off CameraAnimationS>DeveloperSBack click"},
        {"input info", [](auto& m) { m.isInputInfoButton = true; },
         "CameraActive=off ButtonSActive=off CameraAnimationS>InputInfo click"},
        {"input info back", [](auto& m) { m.isInputInfoBackButton = true; },
         "ButtonSActive=off CameraAnimationS>InputInfoBack click"},
        {"no switch: only the click", [](auto&) {}, "click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is built inside the callback because each of the two runs needs its own. The
        // switches are set before Click so that the press finds them.
        EXPECT_EQ(Outcome([&](bool start) {
                      auto& entry = Entry<MenuManagerNew>();
                      Wire(entry, start);
                      WireClick(entry);
                      c.switches(entry);
                      Click();
                  }),
                  c.outcome);
        // Mesh entries send no analytics event, not even for their start switch, unlike the text
        // entries in the next test.
        EXPECT_TRUE(events.empty());
    }
}

// The precedence differs from the mesh entry's: here start comes before the other camera, which
// comes before quit, which comes before the quality levels. The first row turns on start, another
// and quit together and expects the start's effects alone, whereas in MenuManagerNew quit wins
// over start.
TEST_F(StartMenus, ATextEntryStartsSwitchesCamerasQuitsOrSetsTheQuality) {
    const std::string startGame = "design start_game";
    // Besides the outcome, a row lists the expected analytics events. Of these rows the start
    // alone has one.
    const struct {
        const char* name;
        std::function<void(Skarrow_Menu&)> switches;
        std::string outcome;
        std::vector<std::string> events;
    } cases[] = {
        {"start", [](auto& m) { m.isStartButton = m.isAnotherButton = m.isQuitButton = true; },
         "MenuTexts[0]=off MenuEndCut=on MainCameraActive=off click", {startGame}},
        {"another camera", [](auto& m) { m.isAnotherButton = m.isQuitButton = true; },
         "MainCameraActive=off MainCameraInactive=on click", {}},
        {"quit", [](auto& m) { m.isQuitButton = m.isQualityButtonFast = true; }, "quit click", {}},
        {"fastest", [](auto& m) { m.isQualityButtonFastest = true; }, "quality=0 click", {}},
        {"good before simple", [](auto& m) { m.isQualityButtonGood = m.isQualityButtonSimple = true; },
         "quality=3 click", {}},
        {"simple", [](auto& m) { m.isQualityButtonSimple = true; }, "quality=2 click", {}},
        {"fantastic", [](auto& m) { m.isQualityButtonFantastic = true; }, "quality=5 click", {}},
        {"no switch", [](auto&) {}, "click", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Outcome([&](bool start) {
                      auto& entry = Entry<Skarrow_Menu>();
                      Wire(entry, start);
                      WireClick(entry);
                      c.switches(entry);
                      Click();
                  }),
                  c.outcome);
        // A start is expected to leave a single event although the press was made in both runs, so
        // the list is that of one run, not a sum.
        EXPECT_EQ(events, c.events);
    }
}

// The other camera is its object when one is set, else its bare camera; so is the active one.
TEST_F(StartMenus, AnotherCameraEntryTakesTheObjectsFirstAndTheBareCamerasOtherwise) {
    // The first three flags say which references the entry gets; CameraActive is set in each row.
    // In the second row the active object goes off, so its bare camera stays enabled, while the
    // missing inactive object makes the entry enable the inactive camera instead. The two sides
    // are thus chosen independently of each other.
    const struct {
        const char* name;
        bool activeObject, inactiveObject, inactiveCamera;
        bool activeCameraOn, inactiveCameraOn;  ///< afterwards
    } cases[] = {
        {"both objects set: the bare cameras stay as they were", true, true, true, true, false},
        {"no inactive object: its camera is enabled", true, false, true, true, true},
        {"neither object: the active camera goes off", false, false, true, false, true},
        {"nothing to switch to: the active camera still goes off", false, false, false, false, false},
        {"no active object: its camera is disabled", false, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Quiet();
        auto& entry = Entry<Skarrow_Menu>();
        entry.isAnotherButton = true;
        // Both objects exist in each row, wired or not, so the checks can also show that an object
        // the entry doesn't know is left alone.
        SceneObject& activeObject = Object("MainCameraActive");
        SceneObject& inactiveObject = Object("MainCameraInactive", false);
        if (c.activeObject) entry.MainCameraActive = activeObject;
        if (c.inactiveObject) entry.MainCameraInactive = inactiveObject;
        auto& activeCamera = Object("CameraActive").AddComponent<gloam::Camera>();
        auto& inactiveCamera = Object("CameraInactive").AddComponent<gloam::Camera>();
        // Starts disabled, so that being enabled afterwards can only come from the press.
        inactiveCamera.SetEnabled(false);
        entry.CameraActive = activeCamera;
        if (c.inactiveCamera) entry.CameraInactive = inactiveCamera;
        Click();
        // A wired active object must have gone off and an unwired one must still be on. The
        // inactive object is the reverse: on if wired, still off if not.
        EXPECT_EQ(activeObject.ActiveSelf(), !c.activeObject);
        EXPECT_EQ(inactiveObject.ActiveSelf(), c.inactiveObject);
        EXPECT_EQ(activeCamera.Enabled(), c.activeCameraOn);
        EXPECT_EQ(inactiveCamera.Enabled(), c.inactiveCameraOn);
    }
}

// The released column tells two behaviours apart. The text entries end white after a release,
// while the mesh and link entries keep their hover colour. For the inverted text white is both, so
// its row can't tell which applies.
TEST_F(StartMenus, EntriesChangeColourUnderThePointer) {
    // Each entry, and the colour it shows over, away, and after a release over it.
    const struct {
        const char* name;
        // Builds the entry in the fresh world and returns a getter for its current colour, so one
        // loop can test components that keep their colour in different places. In these lambdas c
        // is itself a reference, so capturing it by reference binds to the component and the
        // getter outlives the call; it must not be used once the component is gone.
        std::function<std::function<Color()>(StartMenus&)> make;
        Color over, away, released;
    } cases[] = {
        {"3D text", [](StartMenus& t) {
             auto& c = t.Entry<ThreeDTextColorChange>();
             c.TextMesh = c.Owner().AddComponent<gloam::TextMesh>();
             return [&c] { return c.TextMesh->color; };
         }, kRed, kWhite, kWhite},
        {"3D text, inverted", [](StartMenus& t) {
             auto& c = t.Entry<ThreeDTextColorChangeTwoV>();
             c.TextMesh = c.Owner().AddComponent<gloam::TextMesh>();
             return [&c] { return c.TextMesh->color; };
         }, kWhite, kRed, kWhite},
        {"label", [](StartMenus& t) {
             auto& c = t.Entry<UITextColorChange>();
             c.UIText = t.Object("Label").AddComponent<gloam::Text>();
             return [&c] { return c.UIText->color; };
         }, kRed, kWhite, kWhite},
        {"3D-text entry", [](StartMenus& t) {
             auto& c = t.Entry<Skarrow_Menu>();
             c.ThisButtonText = c.Owner().AddComponent<gloam::TextMesh>();
             return [&c] { return c.ThisButtonText->color; };
         }, kRed, kWhite, kWhite},
        {"mesh entry: a release keeps the hover", [](StartMenus& t) {
             auto& c = t.Entry<MenuManagerNew>();
             return [&c] { return c.Owner().GetComponent<gloam::MeshRenderer>()->material.color; };
         }, kGrey, kWhite, kGrey},
        {"link entry", [](StartMenus& t) {
             auto& c = t.Entry<OpenURL>();
             c.URL = "https://gloam.example/";
             return [&c] { return c.Owner().GetComponent<gloam::MeshRenderer>()->material.color; };
         }, kRed, kWhite, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Quiet();
        const std::function<Color()> colour = c.make(*this);
        Hover(true);
        EXPECT_EQ(colour(), c.over);
        Hover(false);
        EXPECT_EQ(colour(), c.away);
        // The click follows a move away, so the colour it leaves comes from the click itself and
        // not from the earlier hover.
        Click();
        EXPECT_EQ(colour(), c.released);
    }
}

// The end-screen entry lights its on-screen label when it has one, else its 3D text.
TEST_F(StartMenus, AnEndScreenEntryLightsItsLabelOrElseItsText) {
    for (bool hasLabel : {true, false}) {
        SCOPED_TRACE(hasLabel);
        Restart();
        auto& entry = Entry<Skarrow_TheEndsButton>();
        // The 3D text is set even when there is a label, which shows that the label takes
        // precedence: the text must then stay white while the label turns red.
        entry.TextMesh = entry.Owner().AddComponent<gloam::TextMesh>();
        if (hasLabel) entry.UIText = Object("Label").AddComponent<gloam::Text>();
        Hover(true);
        EXPECT_EQ(entry.TextMesh->color, hasLabel ? kWhite : kRed);
        // Without a label UIText is unset and can't be read.
        if (hasLabel) {
            EXPECT_EQ(entry.UIText->color, kRed);
        }
        Hover(false);
        EXPECT_EQ(entry.TextMesh->color, kWhite);
        if (hasLabel) {
            EXPECT_EQ(entry.UIText->color, kWhite);
        }
    }
}

TEST_F(StartMenus, TheStartButtonStartsTheEndCutOnceAndHidesItself) {
    // Begins at -1, a value no listener count has, so the final 0 proves that the callback ran and
    // read the button.
    int buttonListeners = -1;
    const std::string effects = Effects([&](bool start) {
        SceneObject& self = Object("StartButton");
        auto& menu = self.AddComponent<StartScene_Menu>();
        Wire(menu, start);
        WireClick(menu);
        auto& button = Object("Button").AddComponent<gloam::Button>();
        menu.startButton = button;
        // The button is assigned before this frame, which gives the component its chance to start
        // and listen before the first press.
        Step();
        button.Press();
        EXPECT_EQ(Clicks(), 1);
        // The second press must do nothing: the single start_game event and the listener count of
        // 0 below show that the component has let go of the button.
        button.Press();
        buttonListeners = static_cast<int>(button.onClick.ListenerCount());
    });
    EXPECT_EQ(effects, "MenuEndCut=on MainCameraActive=off self=off");
    EXPECT_EQ(events, std::vector<std::string>{"design start_game"});
    EXPECT_EQ(buttonListeners, 0);
}

// The disclaimer starts hidden and hears its button only from its first showing, which the intro's
// animation event makes.
TEST_F(StartMenus, TheDisclaimerIsShownByTheIntroAndItsContinueLoadsTheNextScene) {
    // The event names its method by text, so "ShowDisclamer" must match the spelling of the method
    // on the intro's component. It lies at 0.5 s of a state lasting 1 s, which sets the frame
    // counts further down.
    content.Write("controllers/Intro.json", R"({"states": {"Intro": {"length": 1,
        "events": [{"time": 0.5, "method": "ShowDisclamer"}]}}})");
    Restart();
    SceneObject& panel = Object("Disclaimer");
    auto& disclaimer = panel.AddComponent<StartScene_Disclamer>();
    WireClick(disclaimer);
    auto& button = Object("Continue").AddComponent<gloam::Button>();
    disclaimer.ContinueButton = button;
    // Inactive at first, so the animation and its event wait until the test turns the intro on.
    SceneObject& intro = Object("Intro", false);
    intro.AddComponent<MenuDisclamerAnimation>().disclamer = panel;
    auto& animation = intro.AddComponent<gloam::AnimationController>();
    animation.controller = &Load<gloam::AnimationControllerAsset>("Intro");
    // No frame has run yet, so the panel is hidden as soon as its component is added.
    EXPECT_FALSE(panel.ActiveSelf());

    Step(3);
    button.Press();
    // One more frame, so that a scene load wrongly asked for by the early press would show in the
    // scene's name.
    Step();
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(gloam::Scenes::ActiveName(), "Catacombs");

    intro.SetActive(true);
    // 30 frames make half a second here, so 20 are about 0.33 s, still short of the event.
    Step(20);
    EXPECT_FALSE(panel.ActiveSelf());
    Step(10);  // half a second in
    // Stops the test if the panel is hidden, since the press below would then say nothing about
    // the continue button.
    ASSERT_TRUE(panel.ActiveSelf());
    button.Press();
    EXPECT_EQ(Clicks(), 1);
    // The sound is checked right after the press, the new scene a frame later, once the load has
    // had time to take place.
    Step();
    EXPECT_EQ(gloam::Scenes::ActiveName(), "ChapterSelect");
}

// The flight moves the camera from z 0 to z 4 in one second. Removing the controller must not put
// it back to where it began.
TEST_F(StartMenus, TheMenuCutRemovesItsAnimationAndItselfAndTheObjectKeepsItsPose) {
    content.Write("controllers/Fly.json", R"({"states": {"Fly": {"length": 1, "tracks": [
        {"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 4]]]}]}}})");
    Restart();
    SceneObject& camera = Object("MenuCamera");
    auto& fly = camera.AddComponent<gloam::AnimationController>();
    fly.controller = &Load<gloam::AnimationControllerAsset>("Fly");
    Step(60);
    // Confirms that the camera reached the end of the flight; otherwise the same check at the end
    // would not prove that the pose was kept.
    ASSERT_FLOAT_EQ(camera.GetTransform().LocalPosition().z, 4.0f);
    camera.AddComponent<Skarrow_MenuCut>();
    // Two frames leave time for the cut to act and for both components to be removed.
    Step(2);
    EXPECT_EQ(camera.GetComponent<gloam::AnimationController>(), nullptr);
    EXPECT_EQ(camera.GetComponent<Skarrow_MenuCut>(), nullptr);
    EXPECT_FLOAT_EQ(camera.GetTransform().LocalPosition().z, 4.0f);
}

}  // namespace
}  // namespace game_test
