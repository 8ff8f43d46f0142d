// The pause screen and the immediate-mode pause menus, in a level "Catacombs" built by the test;
// the quit goes to a "ChapterSelect" scene of the test's content.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/first_person_controller.h"
#include "engine/platform/display.h"
#include "engine/render/camera.h"
#include "engine/ui/gui.h"
#include "engine/ui/widgets.h"
#include "game/menus/pause_menus.h"
#include "game/menus/pause_screen.h"
#include "game/menus/screen_settings.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using gloam::SceneObject;
using Tesslar::UI::UIPauseMenuScreen;

// Opens and closes the pause screen and the two immediate-mode menus, which all stop the game
// through the one global time scale. Buttons of the pause screen are pressed directly; those of
// the immediate-mode menus are found by label in the last GUI pass and clicked with the fed
// pointer. After each step the tests compare the global pause state with the pages shown, because
// a menu that closes without restoring it, or closes under another one, would leave the two out of
// step.
class Pause : public GameTest {
public:
    Pause() {
        Scene("Catacombs", R"({"objects": [{"name": "Catacomb Floor"}]})");
        Scene("ChapterSelect", R"({"objects": [{"name": "Chapter Floor"}]})");
        Start();
        runtime->LoadSceneOrThrow("Catacombs");
        // Empties the recorded events, so that later Takes hold only what a test itself caused.
        Take();
    }
    // Both settings are static and would leave the next test paused if a test ended, or failed,
    // with a menu open.
    ~Pause() override {
        gloam::Time::SetTimeScale(1.0f);
        gloam::AudioListener::SetPaused(false);
    }

    SceneObject& Object(const std::string& name, bool active = true, SceneObject* parent = nullptr) {
        SceneObject& o = World().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        o.SetActive(active);
        return o;
    }
    gloam::Button& ButtonObject(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = Object(name, true, parent);
        o.AddComponent<gloam::RectTransform>();
        o.AddComponent<gloam::Image>();
        return o.AddComponent<gloam::Button>();
    }
    // The pause screen with its pages, added to an inactive object and then activated (as a scene
    // load does), so that its set-up sees every field.
    UIPauseMenuScreen& Screen() {
        SceneObject& holder = Object("Pause Screen", false);
        auto& screen = holder.AddComponent<UIPauseMenuScreen>();
        screen.hudButton = ButtonObject("HUD Pause");
        // Hidden here on purpose: the first check of the round-trip test then proves that the
        // screen's set-up showed it.
        screen.hudButton->Owner().SetActive(false);
        SceneObject& page = Object("Content", false);
        screen.content = page;
        screen.closeButton = ButtonObject("Close", &page);
        SceneObject& main = Object("Main", true, &page);
        screen.mainContent = main;
        screen.continueButton = ButtonObject("Continue", &main);
        screen.settingButton = ButtonObject("Settings", &main);
        screen.quitButton = ButtonObject("Quit", &main);
        // Both pages start with their own flag on, under a content object that is off. Opening the
        // screen therefore has to switch the settings page off itself.
        SceneObject& settings = Object("Settings Page", true, &page);
        screen.settingsContent = settings;
        // Six buttons for levels 0 to 5, so a button's index in the list is also its level.
        for (int level = 0; level < 6; ++level)
            screen.qualityButtons.push_back({ButtonObject("Quality " + std::to_string(level), &settings), level});
        // The two colour blocks need only differ from each other; the tests recognise a button's
        // state by which one it carries.
        screen.selectedQualityColorBlock.normalColor = {1, 0.8f, 0.2f, 1};
        screen.defaultQualityColorBlock.normalColor = {0.6f, 0.6f, 0.6f, 1};
        holder.SetActive(true);
        return screen;
    }
    static std::size_t Handlers(const gloam::Ref<gloam::Button>& b) { return b->onClick.ListenerCount(); }
    // Paused and Running each demand both the time scale and the audio flag, so a half-restored
    // state counts as neither.
    static bool Paused() { return gloam::Time::TimeScale() == 0.0f && gloam::AudioListener::Paused(); }
    static bool Running() { return gloam::Time::TimeScale() == 1.0f && !gloam::AudioListener::Paused(); }
};

TEST_F(Pause, ThePauseScreenStopsTheGameWhileOpenAndKeepsOneHandlerPerMainButton) {
    UIPauseMenuScreen& screen = Screen();
    SceneObject& hud = screen.hudButton->Owner();
    EXPECT_TRUE(hud.ActiveSelf());
    // Five rounds: closed from the main page, from the settings page, and after going back to the
    // main page through Show (the designer's way back).
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        screen.hudButton->Press();
        EXPECT_TRUE(Paused());
        EXPECT_FALSE(hud.ActiveSelf());
        EXPECT_TRUE(screen.content->ActiveSelf());
        EXPECT_TRUE(screen.mainContent->ActiveSelf());
        EXPECT_FALSE(screen.settingsContent->ActiveSelf());
        // Exactly one handler each, in every round. If opening added handlers that closing did not
        // remove, the second round would already count two.
        for (const auto* b : {&screen.continueButton, &screen.settingButton, &screen.quitButton}) EXPECT_EQ(Handlers(*b), 1u);
        // Rounds 0, 2 and 4 continue from the main page. Round 1 uses the close button on the
        // settings page, and round 3 returns to the main page first.
        if (round % 2 == 1) {
            screen.settingButton->Press();
            EXPECT_TRUE(screen.settingsContent->ActiveSelf());
            EXPECT_FALSE(screen.mainContent->ActiveSelf());
            // Going to the settings page takes the main page's handlers off, so its hidden buttons
            // do nothing.
            for (const auto* b : {&screen.continueButton, &screen.settingButton, &screen.quitButton})
                EXPECT_EQ(Handlers(*b), 0u);
            if (round == 3) {
                // Show on a screen that is already open acts as the way back: it must hook up the
                // main buttons again, or the Continue press after it would have no effect.
                screen.Show();
                EXPECT_TRUE(screen.mainContent->ActiveSelf());
                screen.continueButton->Press();
            } else {
                screen.closeButton->Press();
            }
        } else {
            screen.continueButton->Press();
        }
        Step();
        EXPECT_TRUE(Running());
        EXPECT_TRUE(hud.ActiveSelf());
        EXPECT_FALSE(screen.content->ActiveSelf());
        for (const auto* b : {&screen.continueButton, &screen.settingButton, &screen.quitButton}) EXPECT_EQ(Handlers(*b), 0u);
    }
}

TEST_F(Pause, QuittingFromThePauseScreenReportsAsksForTheAdAndOpensTheChapterSelectUnpaused) {
    UIPauseMenuScreen& screen = Screen();
    screen.hudButton->Press();
    ASSERT_TRUE(Paused());
    screen.quitButton->Press();
    // Taken before any frame, so the report and the ad request come from the press itself, in this
    // order. They name Catacombs, which is still the active scene at this point.
    EXPECT_EQ(Take(), (std::vector<std::string>{R"(design finish_level {"level_num":"Catacombs","complete":false})",
                                                 "smart LEVEL_QUIT_Catacombs"}));
    Step();
    EXPECT_EQ(World().ActiveScene().name, "ChapterSelect");
    // The new scene must not inherit the pause, which lives in global state and would outlast the
    // level.
    EXPECT_TRUE(Running());
    // A few more frames show that leaving the level brings no second report.
    Step(3);
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(Pause, TheQualityButtonsHighlightTheCurrentLevelAndTheChosenOne) {
    // Set before the screen is built, because the set-up reads the current level to choose the
    // first highlight.
    gloam::QualitySettings::SetQualityLevel(3);
    UIPauseMenuScreen& screen = Screen();
    auto highlighted = [&] {
        std::string out;
        // A "?" marks a button that carries neither block, so one the set-up missed cannot pass as
        // unselected.
        for (const auto& q : screen.qualityButtons)
            out += q.button->colors == screen.selectedQualityColorBlock ? "*" : q.button->colors == screen.defaultQualityColorBlock ? "-" : "?";
        return out;
    };
    // Level 3 is the fourth place, and it is highlighted before the screen was ever opened.
    EXPECT_EQ(highlighted(), "---*--");
    screen.hudButton->Press();
    screen.settingButton->Press();
    screen.qualityButtons[1].button->Press();
    EXPECT_EQ(highlighted(), "-*----");
    // The remembered button has to move along with the highlight and the quality level.
    EXPECT_EQ(screen._selectedQualityButton.Get(), screen.qualityButtons[1].button.Get());
    EXPECT_EQ(gloam::QualitySettings::GetQualityLevel(), 1);
}

// The immediate-mode menu on a camera with its blur, a backdrop and the play-time controls.
class PauseMenuTwoTest : public Pause {
public:
    // Builds the closed state that Closed describes: blur and backdrop off, controls on. The
    // fields are filled in before the menu's first frame.
    PauseMenuTwoTest() {
        SceneObject& camera = Object("Main Camera");
        blur = &camera.AddComponent<gloam::Blur>();
        blur->SetEnabled(false);
        backdrop = &Object("Backdrop", false);
        controls = &Object("Controls");
        menu = &Object("Pause Menu").AddComponent<PauseMenuTwo>();
        menu->MainCamera = camera;
        menu->UI = *backdrop;
        menu->UIChoiceSelect = *controls;
        menu->level_Name = "ChapterSelect";
    }
    // The key goes down for one frame and up for the next. Without the release, a second call
    // would find the key already held and would not count as a new press.
    void PressEscape() {
        runtime->GetInput().FeedKey(gloam::Key::Escape, true);
        Step();
        runtime->GetInput().FeedKey(gloam::Key::Escape, false);
        Step();
    }
    // Clicks the GUI button labelled `label` of the last pass, then runs one more frame, so that the
    // last pass shows the page the click led to.
    void ClickGui(const std::string& label, gloam::Vec2 offset = {0, 0}) {
        const auto found = World().GetSystem<gloam::GuiSystem>()->LastPass().Find(label);
        // An ASSERT in a helper leaves only the helper: if the label is missing the failure is
        // recorded, no click is fed, and the calling test runs on.
        ASSERT_EQ(found.size(), 1u) << label;
        const gloam::GuiRect r = found[0]->rect;
        const gloam::Vec2 at{r.x + r.width / 2 + offset.x, r.y + r.height / 2 + offset.y};
        // GUI rectangles count y from the top and the pointer counts it from the bottom. On a
        // screen 720 high, a button centred at y 100 is clicked at 620.
        const float h = static_cast<float>(gloam::Screen::Height());
        runtime->GetInput().FeedPointerMove({at.x, h - at.y});
        runtime->GetInput().FeedPointerButton(true);
        Step();
        runtime->GetInput().FeedPointerButton(false);
        Step(2);
    }
    // Open and Closed each check all four parts, so a menu that switched only some of them is
    // neither.
    bool Open() const { return menu->menu && blur->Enabled() && backdrop->ActiveSelf() && !controls->ActiveSelf(); }
    bool Closed() const { return !menu->menu && !blur->Enabled() && !backdrop->ActiveSelf() && controls->ActiveSelf(); }
    // Texts come in drawing order and include titles as well as buttons. An empty list means that
    // nothing was drawn.
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const auto& c : World().GetSystem<gloam::GuiSystem>()->LastPass().Commands()) out.push_back(c.text);
        return out;
    }

    gloam::Blur* blur = nullptr;
    SceneObject* backdrop = nullptr;
    SceneObject* controls = nullptr;
    PauseMenuTwo* menu = nullptr;
};

TEST_F(PauseMenuTwoTest, ExitOrThePauseTouchButtonOpensAndClosesIt) {
    PressEscape();
    EXPECT_TRUE(Open());
    EXPECT_TRUE(Paused());
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Pause menu", " Continue", " Settings", " Quit"}));
    PressEscape();
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(Running());
    // The touch button is fed once with no release, unlike the key.
    runtime->GetInput().FeedTouchButton("PauseMenuButton");
    Step(2);
    EXPECT_TRUE(Open());
    // The page flags are set by hand to look as if the menu were deep in its pages when the toggle
    // closes it.
    menu->options_on = menu->graphics = true;
    runtime->GetInput().FeedTouchButton("PauseMenuButton");
    Step(2);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(Running());
    // Closing by the toggle resets the pages.
    EXPECT_FALSE(menu->options_on);
    EXPECT_FALSE(menu->graphics);
}

TEST_F(PauseMenuTwoTest, ThePagesLeadToTheVideoPageWhoseButtonsSetQualityAndRequestResolutions) {
    gloam::QualitySettings::SetQualityLevel(3);
    PressEscape();
    ClickGui(" Settings");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"  Settings", "    Video", " Back"}));
    // "    Video" lies over the video page's "   Ultimate": one release presses only the first.
    ClickGui("    Video", {-70, 0});
    // Had the same release also reached "   Ultimate" underneath, the quality would now be 5.
    EXPECT_EQ(gloam::QualitySettings::GetQualityLevel(), 3);
    // The two smaller sizes are written with the letter U+0445, not a Latin x, and labels are
    // looked up by exact text. The escape takes four hex digits, so the 720 and 480 after it are
    // ordinary characters.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"    Video:", "   Ultimate", "    Medium", "   Minimum", "1920x1080",
                                                  "1280\u0445720", "800\u0445480", " Back"}));
    // The rows run in order and the quality carries over: "   Minimum" leaves 0, which is why the
    // resolution rows expect 0 as well.
    const struct {
        const char* label;
        int quality, x, y;
    } cases[] = {
        {"   Ultimate", 5, 0, 0}, {"    Medium", 2, 0, 0}, {"   Minimum", 0, 0, 0},
        {"1920x1080", 0, 1920, 1080}, {"1280\u0445720", 0, 1280, 720}, {"800\u0445480", 0, 800, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the requested size, so the quality rows can expect 0 by 0 and no resolution row
        // passes on its predecessor's request.
        SettingSSave::ResetStatics();
        ClickGui(c.label);
        EXPECT_EQ(gloam::QualitySettings::GetQualityLevel(), c.quality);
        EXPECT_EQ(SettingSSave::X, c.x);
        EXPECT_EQ(SettingSSave::Y, c.y);
        EXPECT_TRUE(Paused());
    }
    // Back climbs one page at a time, from video to settings to the main page.
    ClickGui(" Back");
    EXPECT_EQ(Labels().front(), "  Settings");
    ClickGui(" Back");
    EXPECT_EQ(Labels().front(), "Pause menu");
    ClickGui(" Continue");
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(Running());
    EXPECT_EQ(Labels(), std::vector<std::string>{});
}

TEST_F(PauseMenuTwoTest, AnOpenPauseKeepsTheOtherWayShutSoItsCloseCannotRunTheGameUnderIt) {
    UIPauseMenuScreen& screen = Screen();
    screen.hudButton->Press();
    // The two presses would open and then close this menu if it were not held shut, and that close
    // would set the game running under the open pause screen.
    PressEscape();
    EXPECT_FALSE(menu->menu);
    PressEscape();
    EXPECT_FALSE(menu->menu);
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(screen.content->ActiveSelf());
    screen.continueButton->Press();
    Step();
    EXPECT_TRUE(Running());

    PressEscape();
    ASSERT_TRUE(Open());
    // The same rule the other way round: Show does nothing while the immediate-mode menu is open,
    // down to leaving the Continue button without a handler.
    screen.Show();
    EXPECT_FALSE(screen.content->ActiveSelf());
    EXPECT_EQ(Handlers(screen.continueButton), 0u);
    PressEscape();
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(Running());
}

TEST_F(PauseMenuTwoTest, QuitLoadsItsSceneUnpausedWithoutAReport) {
    PressEscape();
    ClickGui(" Quit");
    EXPECT_EQ(World().ActiveScene().name, "ChapterSelect");
    EXPECT_TRUE(Running());
    // This quit reports nothing, unlike the pause screen's, which sends an event and asks for an
    // ad.
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(Pause, TheOlderMenuShowsWhileItsFlagIsOnAndItsContinueGivesThePlayerBack) {
    SceneObject& player = Object("Player");
    auto& controller = player.AddComponent<gloam::FirstPersonController>();
    // Off beforehand, so that finding it on at the end shows that Continue gave the player back.
    controller.SetEnabled(false);
    auto& older = Object("Old Pause Menu").AddComponent<PauseMenu>();
    older.Player = player;
    Step();
    EXPECT_TRUE(Running());
    // This menu is opened through its flag and not by input. The settings flag set with it makes
    // the settings page the first one drawn.
    older.menu = true;
    older.options_on = true;
    Step();
    EXPECT_TRUE(gloam::Time::TimeScale() == 0.0f);
    std::vector<std::string> labels;
    for (const auto& c : World().GetSystem<gloam::GuiSystem>()->LastPass().Commands()) labels.push_back(c.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"  Settings", "                Sensitivity", "    Video", " Back"}));
    older.options_on = false;
    Step();
    // The main page is back once options_on is off. Its quit label begins with four spaces, where
    // PauseMenuTwo uses one.
    EXPECT_FALSE(World().GetSystem<gloam::GuiSystem>()->LastPass().Find("    Quit").empty());
    const auto found = World().GetSystem<gloam::GuiSystem>()->LastPass().Find(" Continue");
    ASSERT_EQ(found.size(), 1u);
    const gloam::GuiRect r = found[0]->rect;
    // Aims 10 units inside the button's top left corner, with y flipped from the GUI's downward
    // count to the pointer's upward one.
    runtime->GetInput().FeedPointerMove({r.x + 10, static_cast<float>(gloam::Screen::Height()) - (r.y + 10)});
    runtime->GetInput().FeedPointerButton(true);
    Step();
    runtime->GetInput().FeedPointerButton(false);
    Step();
    EXPECT_FALSE(older.menu);
    EXPECT_TRUE(controller.Enabled());
    EXPECT_TRUE(Running());
}

}  // namespace
}  // namespace game_test
