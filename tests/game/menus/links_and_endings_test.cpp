// The link entries (through the engine's opener, which takes http and https only), the hidden link
// of the pause screen, the closing credits and the end-screen entries.

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/video_player.h"
#include "engine/ui/widgets.h"
#include "game/menus/credits.h"
#include "game/menus/end_screen.h"
#include "game/menus/link_buttons.h"
#include "game/menus/load_level.h"
#include "tests/game/menus/menus_test_support.h"

namespace game_test {
namespace {

using gloam::Key;
using gloam::SceneObject;
using Links = std::vector<std::string>;

// Presses link entries, the credits and the end-screen entries with fed pointer and key input, and
// reads the outcome from the recorded links, the log and the active scene. Entry builds the
// pointer's target, WireClick gives it a click sound, and Click or Hold supplies the input over
// real frames. A test that restarts the world and then opens links calls Quiet again, so that
// links are recorded without reaching a browser.
class LinksAndEndings : public MenuTest {
public:
    ~LinksAndEndings() override { gloam::Time::SetTimeScale(1.0f); }
    const Links& Opened() { return App().OpenedLinks(); }
    // A key fed as down stays down over the following frames until it is fed as up, so one call is
    // enough for several Steps.
    void Hold(std::initializer_list<Key> keys, bool down) {
        for (Key k : keys) runtime->GetInput().FeedKey(k, down);
    }
};

TEST_F(LinksAndEndings, ALinkEntryOpensItsPageAfterItsClickAndRefusesWhatIsNotAWebAddress) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://gloam.example/", true},
        {"http://gloam.example/news", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Restart();
        Quiet();
        // The log keeps its lines across Restart, so each row counts from this baseline and not
        // from zero.
        const int warned = log.Count(gloam::LogLevel::Warning, "link not opened");
        auto& entry = Entry<OpenURL>();
        WireClick(entry);
        entry.URL = c.url;
        Click();
        // The sound plays for refused addresses too: every row expects one click.
        EXPECT_EQ(Clicks(), 1);
        entry.AlternativeClick();  // the designer-wired way in
        // The page is asked for twice, by the click and by AlternativeClick, so an accepted
        // address is recorded twice and a refused one warns twice.
        EXPECT_EQ(Opened(), (c.opens ? Links{c.url, c.url} : Links{}));
        EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "link not opened") - warned, c.opens ? 0 : 2);
    }
}

TEST_F(LinksAndEndings, ThePrivacyLinkIsItsOwnButtonsClick) {
    SceneObject& o = Object("Privacy");
    auto& button = o.AddComponent<gloam::Button>();
    auto& link = o.AddComponent<PPLink>();
    button.Press();  // before its first frame it is not listening yet
    Step();
    // The test never sets btn; the link found the button on its own object during the first frame.
    EXPECT_EQ(link.btn.Get(), &button);
    button.Press();
    // One link after two presses confirms that the early press was lost and not kept for later.
    EXPECT_EQ(Opened(), Links{"https://gloam.example/privacy"});
}

// The five keys held together while paused open the link once per scene load.
TEST_F(LinksAndEndings, TheHiddenLinkOpensOnceWhilePausedWithAllFiveKeysHeld) {
    auto& cheat = Object("Cheat").AddComponent<CheatOpenAnimeChannel>();
    WireClick(cheat);
    cheat.URL = "https://gloam.example/channel";
    const Links once{cheat.URL};

    Hold({Key::A, Key::N, Key::I, Key::M, Key::E}, true);
    Step(5);
    EXPECT_EQ(Opened(), Links{});  // running

    // One key goes up before the pause begins. With all five still held, the link would open on
    // the first paused frame and the four-key case would go untested.
    Hold({Key::E}, false);
    gloam::Time::SetTimeScale(0.0f);
    Step(5);
    EXPECT_EQ(Opened(), Links{});  // four keys

    Hold({Key::E}, true);
    Step(5);
    // Five frames with the keys held give a single link, because the script switches itself off
    // after opening it.
    EXPECT_EQ(Opened(), once);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FALSE(cheat.Enabled());
    // Letting go and pressing all five again shows that a fresh press does not bring the link back
    // either.
    Hold({Key::A, Key::N, Key::I, Key::M, Key::E}, false);
    Step();
    Hold({Key::A, Key::N, Key::I, Key::M, Key::E}, true);
    Step(3);
    EXPECT_EQ(Opened(), once);
}

class Credits : public LinksAndEndings {
public:
    Credits() {
        Scene("MainMenuAgain", R"({"objects": [{"id": "m", "name": "MenuMarker"}]})");
        content.Write("assets/Titles.json", R"({"type": "VideoClip", "fields": {"title": "Gloam", "duration": 0.5}})");
        // The scene and the clip are written before this restart, and the objects are made after
        // it, since they belong to the new world.
        Restart();
        SceneObject& screen = Object("Credits");
        auto& video = screen.AddComponent<gloam::VideoPlayer>();
        video.clip = &Load<gloam::VideoClip>("Titles");
        auto& load = screen.AddComponent<LoadLevel>();
        // This loader goes to its scene once it runs, so it stays off until the video's end turns
        // it on. Its target differs from EndLevel, which lets the tests tell the two ways out
        // apart.
        load.SetEnabled(false);
        load.LevelName = "MainMenuAgain";
        screen.AddComponent<TitlesPlayingEnd>().EndLevel = "ChapterSelect";
    }
};

TEST_F(Credits, ExitSkipsToTheEndSceneAtOnce) {
    Step(5);
    runtime->GetInput().FeedKey(Key::Escape, true);
    Step();
    EXPECT_EQ(gloam::Scenes::ActiveName(), "ChapterSelect");
}

TEST_F(Credits, TheVideosEndLoadsTheSceneOfItsLoadLevel) {
    // Twenty frames stay short of the clip's 0.5 s, so the level the test started in must still be
    // active.
    Step(20);
    EXPECT_EQ(gloam::Scenes::ActiveName(), "Catacombs");
    Step(10);  // past half a second, and the loader's first frame
    EXPECT_EQ(gloam::Scenes::ActiveName(), "MainMenuAgain");
}

TEST_F(LinksAndEndings, AnEndScreenEntryLoadsItsSceneWithOrWithoutAClickSource) {
    for (bool source : {true, false}) {
        SCOPED_TRACE(source);
        Restart();
        auto& entry = Entry<Skarrow_TheEndsButton>();
        entry.TextMesh = entry.Owner().AddComponent<gloam::TextMesh>();
        entry.LevelName = "ChapterSelect";
        // In the second run the audio fields stay unset, and the entry must still load its scene.
        if (source) WireClick(entry);
        Hover(true);
        runtime->GetInput().FeedPointerButton(true);
        Step();
        runtime->GetInput().FeedPointerButton(false);
        Step();
        EXPECT_EQ(gloam::Scenes::ActiveName(), "ChapterSelect");
    }
}

}  // namespace
}  // namespace game_test
