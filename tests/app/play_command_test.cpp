// `gloam` itself (play): its log goes to a file, in the XDG state folder unless --log names one.
// Without a display it plays the start scene headless, which is how these tests reach it.

#include <cstdlib>
#include <optional>

#include "app/cli.h"
#include "tests/engine/assets/content_test_support.h"

namespace play_test {
namespace {

namespace fs = std::filesystem;
using content_test::FixtureContent;
using content_test::ReadText;
using content_test::TempFolder;

// Sets (or, given nothing, clears) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PlayCommand, TheLogGoesToTheStateFolderOrToLog) {
    content_test::RegisterTypes();
    TempFolder home("play-home");
    const fs::path state = home.Path() / "state";
    const fs::path chosen = home.Path() / "chosen.log";
    struct Case {
        const char* what;
        std::optional<std::string> stateHome;
        std::vector<std::string> extra;
        fs::path log;
    };
    const Case cases[] = {
        {"XDG_STATE_HOME", state.string(), {}, state / "gloam" / "gloam.log"},
        {"HOME without XDG_STATE_HOME", std::nullopt, {}, home.Path() / ".local" / "state" / "gloam" / "gloam.log"},
        {"--log", state.string(), {"--log", chosen.string()}, chosen},
    };
    const ScopedEnv noX11("DISPLAY", std::nullopt);
    const ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    const ScopedEnv homeFolder("HOME", home.Path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv stateHome("XDG_STATE_HOME", c.stateHome);
        std::vector<std::string> args = {"gloam", "--content", FixtureContent().string(), "--config-dir",
                                         (home.Path() / "config").string(), "--data-dir", (home.Path() / "data").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = gloam::app::Main(args);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(out.rfind("gloam: the log is written to " + c.log.string() + "\n", 0), 0u) << out;
        // The fixture content has no game configuration, which the start-up logs as its first line.
        ASSERT_TRUE(fs::exists(c.log));
        EXPECT_EQ(ReadText(c.log).rfind("error: assets/GAME_CONFIG.json: no such data asset", 0), 0u) << ReadText(c.log);
    }
    // --log names a file in a folder that must be there.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const fs::path nowhere = home.Path() / "no-such-folder" / "x.log";
    const int status = gloam::app::Main({"gloam", "--content", FixtureContent().string(), "--log", nowhere.string()});
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "gloam: cannot write the log file " + nowhere.string() + "\n");
}

// Without a display and without --scene, the game's own content plays its demo, the scripted walk
// through the menus into a level and back, and tells which scenes came when.
TEST(PlayCommand, WithoutADisplayTheDemoWalkIsPlayedAndTold) {
    TempFolder home("play-demo");
    const ScopedEnv noX11("DISPLAY", std::nullopt);
    const ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = gloam::app::Main({"gloam", "--content", GLOAM_SOURCE_CONTENT, "--config-dir",
                                         (home.Path() / "config").string(), "--data-dir", (home.Path() / "data").string(),
                                         "--log", (home.Path() / "play.log").string()});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
    const std::string told = out.substr(out.find('\n') + 1);
    EXPECT_EQ(told,
              "gloam: no display to open a window on; playing \"StartScene\" headless for 15 seconds of the scripted "
              "walk in scene_flow_demo_input.json\n"
              "gloam: ran \"ChapterSelect\" for 750 frames (15 s)\n"
              "gloam: scenes: StartScene -> ChapterSelect (5.02 s) -> LoadingChapterS (5.82 s) -> Sewers (5.84 s) -> "
              "ChapterSelect (10.92 s)\n");
    // The demo changes the resolution on preferences of its own: the player's are not written.
    EXPECT_FALSE(fs::exists(home.Path() / "config" / "preferences.json"));
}

TEST(PlayCommand, WithoutADisplayASceneAskedForIsPlayedAndNamed) {
    TempFolder home("play-scene");
    const ScopedEnv noX11("DISPLAY", std::nullopt);
    const ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = gloam::app::Main({"gloam", "--scene", "PlayerRoom", "--content", GLOAM_SOURCE_CONTENT,
                                         "--config-dir", (home.Path() / "config").string(), "--data-dir",
                                         (home.Path() / "data").string(), "--log", (home.Path() / "play.log").string()});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << err;
    EXPECT_NE(out.find("gloam: no display to open a window on; playing \"PlayerRoom\" headless for 5 seconds"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("gloam: ran \"PlayerRoom\" for 250 frames"), std::string::npos) << out;
}

TEST(PlayCommand, ABrokenDemoFileIsOneLineNamingTheField) {
    struct Case {
        const char* what;
        const char* demo;
        const char* error;
    };
    const Case cases[] = {
        {"no scene", R"({"input": "walk.json", "seconds": 2})", "gloam: demo.json:1: scene: expected a name\n"},
        {"seconds of the wrong kind", "{\"scene\": \"cellar\", \"input\": \"walk.json\",\n \"seconds\": \"two\"}",
         "gloam: demo.json:2: seconds: expected a number of seconds above 0\n"},
        {"a report entry without its field",
         "{\"scene\": \"cellar\", \"input\": \"walk.json\", \"seconds\": 2, \"report\": [\n"
         " {\"label\": \"health\", \"tag\": \"Player\", \"component\": \"PlayerHealth\"}]}",
         "gloam: demo.json:2: report[0].field: expected a name\n"},
        {"a missing script", R"({"scene": "cellar", "input": "walk.json", "seconds": 2})",
         "gloam: demo.json:1: input: no file walk.json in the content folder\n"},
    };
    const ScopedEnv noX11("DISPLAY", std::nullopt);
    const ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content_test::ContentCopy content("play-broken-demo");
        content.Write("demo.json", c.demo);
        if (std::string(c.what) != "a missing script") content.Write("walk.json", R"({"events": []})");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = gloam::app::Main({"gloam", "--content", content.Path().string(), "--log",
                                             (content.Path() / "play.log").string()});
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, c.error);
    }
}

}  // namespace
}  // namespace play_test
