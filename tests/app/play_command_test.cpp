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
    // The old value is copied into a string before anything is changed, because the pointer getenv
    // returns may stop being valid once setenv or unsetenv runs. The name is kept as a bare
    // pointer, so it has to outlive the object; the string literals passed in these tests do.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // An empty old_ means the variable was not set before, so it is removed again rather than left
    // behind as an empty string. Objects in one scope are destroyed in reverse order, so nested
    // changes unwind correctly.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps over a change made in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    // Empty when the variable was not set at all, which is different from being set to an empty
    // string.
    std::optional<std::string> old_;
};

// The cases share one home folder but each expects a different log path, so a log left by one case
// cannot satisfy the next.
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
    // The second case passes no value, so XDG_STATE_HOME is cleared and the path must come from
    // HOME. The third keeps XDG_STATE_HOME set, which shows that --log wins over it.
    const Case cases[] = {
        {"XDG_STATE_HOME", state.string(), {}, state / "gloam" / "gloam.log"},
        {"HOME without XDG_STATE_HOME", std::nullopt, {}, home.Path() / ".local" / "state" / "gloam" / "gloam.log"},
        {"--log", state.string(), {"--log", chosen.string()}, chosen},
    };
    // Both variables are cleared so that the run is headless on a desktop machine too, where
    // either one could lead to a window.
    const ScopedEnv noX11("DISPLAY", std::nullopt);
    const ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    // HOME points into the temporary folder, so the case that falls back to it writes there and
    // not in the home of whoever runs the tests.
    const ScopedEnv homeFolder("HOME", home.Path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so each case starts from the variable's original state.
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
        // rfind with position 0 can match only at the very start, so this asks whether the output
        // begins with the line. The lines about the headless run come after it and are not checked
        // here.
        EXPECT_EQ(out.rfind("gloam: the log is written to " + c.log.string() + "\n", 0), 0u) << out;
        // The fixture content has no game configuration, which the start-up logs as its first line.
        ASSERT_TRUE(fs::exists(c.log));
        // Only the start of the log is compared, again through rfind at position 0, since the run
        // may write more after its first line.
        EXPECT_EQ(ReadText(c.log).rfind("error: assets/GAME_CONFIG.json: no such data asset", 0), 0u) << ReadText(c.log);
    }
    // --log names a file in a folder that must be there.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Nothing creates this folder. The default log folder is treated differently: the test does
    // not make state/gloam either, yet the log is found in it above.
    const fs::path nowhere = home.Path() / "no-such-folder" / "x.log";
    // homeFolder and the cleared display variables are still in force here, since they belong to
    // the test's scope and not to the loop's.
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
    // Neither --scene nor --input is given, which is what leads to the demo; the next test passes
    // --scene and gets a plain 5 second run instead.
    const int status = gloam::app::Main({"gloam", "--content", GLOAM_SOURCE_CONTENT, "--config-dir",
                                         (home.Path() / "config").string(), "--data-dir", (home.Path() / "data").string(),
                                         "--log", (home.Path() / "play.log").string()});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
    // Drops the first line, which names the log file in a temporary folder. If there were no line
    // break, npos + 1 wraps to 0 and the whole output is compared, so the check below would fail
    // and show it.
    const std::string told = out.substr(out.find('\n') + 1);
    // At 0.02 s a frame, 15 s is 750 frames. The "ran" line names the scene the run ended in, not
    // the one it began with. The loading scene lasts from 5.82 s to 5.84 s, a single frame.
    EXPECT_EQ(told,
              "gloam: no display to open a window on; playing \"StartScene\" headless for 15 seconds of the scripted "
              "walk in scene_flow_demo_input.json\n"
              "gloam: ran \"ChapterSelect\" for 750 frames (15 s)\n"
              "gloam: scenes: StartScene -> ChapterSelect (5.02 s) -> LoadingChapterS (5.82 s) -> Sewers (5.84 s) -> "
              "ChapterSelect (10.92 s)\n");
    // The demo changes the resolution on preferences of its own: the player's are not written.
    EXPECT_FALSE(fs::exists(home.Path() / "config" / "preferences.json"));
}

// No script goes with the scene, so the run lasts the 5 seconds it announces: 5 / 0.02 = 250
// frames.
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
    // Searched for and not compared whole, because the line that names the log file comes first
    // and the rest of this line is left open.
    EXPECT_NE(out.find("gloam: no display to open a window on; playing \"PlayerRoom\" headless for 5 seconds"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("gloam: ran \"PlayerRoom\" for 250 frames"), std::string::npos) << out;
}

// Each error has to give the file, the line and the path of the field, and be the only thing on
// stderr.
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
        // A new copy for each case, so that no walk.json from an earlier case is there when the
        // missing script is tested.
        content_test::ContentCopy content("play-broken-demo");
        content.Write("demo.json", c.demo);
        // The other cases get a valid script, so the fault in demo.json is the only one that can
        // be reported.
        if (std::string(c.what) != "a missing script") content.Write("walk.json", R"({"events": []})");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = gloam::app::Main({"gloam", "--content", content.Path().string(), "--log",
                                             (content.Path() / "play.log").string()});
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        // Broken content exits with 1; status 2 is what bad flags give in the tests further down.
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, c.error);
    }
}

// `gloam` without a display, with --input and the flags that go with it, in a one-stone scene.
class ScriptedPlay : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the scene and the scripts are written
    // afresh each time. The display variables stay cleared until the fixture is destroyed.
    ScriptedPlay() : home_("play-script"), noX11_("DISPLAY", std::nullopt), noWayland_("WAYLAND_DISPLAY", std::nullopt) {
        home_.Write("content/scenes/Room.json", R"({"objects": [{"name": "Stone"}]})");
        // The events end at frame 30, the steps at frame 25: the script ends with the later.
        home_.Write("events_last.json", R"({"events": [{"frame": 10, "key": "W", "action": "down"},
                                                     {"frame": 30, "key": "W", "action": "up"}],
                                          "steps": [{"wait": 0.5}]})");
        // The steps end at frame 51 (the wait starts in the frame after the key's), after the events.
        home_.Write("steps_last.json", R"({"events": [{"frame": 10, "key": "W", "action": "down"}],
                                         "steps": [{"key": "E"}, {"wait": 1}]})");
        // 700 s would be frame 35000 at 0.02 s a frame, past the 30000 frames (600 s) at which a
        // run without --seconds is stopped, so this event is never reached.
        home_.Write("never.json", R"({"events": [{"time": 700, "key": "W", "action": "down"}]})");
    }
    // All the folders and the log lie under home_. The content has no build.json, so the scene is
    // named here.
    std::vector<std::string> Args(std::vector<std::string> extra) const {
        std::vector<std::string> a = {"gloam", "--content", File("content"), "--scene", "Room", "--config-dir",
                                      File("config"), "--data-dir", File("data"), "--log", File("play.log")};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    // Only joins the path; the file need not exist, which the test of a missing script relies on.
    std::string File(const std::string& name) const { return (home_.Path() / name).string(); }
    // GoogleTest allows one capture of each stream at a time, so both are ended before this
    // returns, and before any check can leave the test. out and err are overwritten by each call.
    int Play(const std::vector<std::string>& extra, std::string& out, std::string& err) const {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = gloam::app::Main(Args(extra));
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return status;
    }

    // Declared first, so it is made before the variables are cleared and is destroyed after they
    // have been restored.
    TempFolder home_;
    ScopedEnv noX11_;
    ScopedEnv noWayland_;
};

TEST_F(ScriptedPlay, TheScriptPlaysHeadlessToItsEndOrForItsSeconds) {
    struct Case {
        const char* what;
        std::vector<std::string> flags;
        std::string said;      ///< the script's line, on the terminal and in the log; empty for none
        std::string ran;
        std::string warning;   ///< on stderr; empty for none
    };
    const std::string eventsLast = File("events_last.json");
    // Frames are seconds / 0.02: --seconds 1 gives 50, 0.5 gives 25 and 0.3 gives 15. At frame 15
    // the script's first step, a wait up to frame 25, is still running, hence "at step 0";
    // never.json has no steps, so its warning names none.
    const Case cases[] = {
        {"the events end last", {"--input", eventsLast},
         "events_last.json is done after 30 frames (0.6 s); the run ends", "ran \"Room\" for 30 frames (0.6 s)", ""},
        {"the steps end last", {"--input", File("steps_last.json")},
         "steps_last.json is done after 51 frames (1.02 s); the run ends", "ran \"Room\" for 51 frames (1.02 s)", ""},
        {"--seconds beyond its end", {"--input", eventsLast, "--seconds", "1"},
         "events_last.json is done after 30 frames (0.6 s); the run goes on to the end of its --seconds",
         "ran \"Room\" for 50 frames (1 s)", ""},
        {"--seconds beyond its end and --quit-after-script", {"--input", eventsLast, "--seconds", "1", "--quit-after-script"},
         "events_last.json is done after 30 frames (0.6 s); quitting", "ran \"Room\" for 30 frames (0.6 s)", ""},
        {"--seconds before its end", {"--input", eventsLast, "--seconds", "0.3"}, "", "ran \"Room\" for 15 frames (0.3 s)",
         "warning: events_last.json was not done when the run ended after 15 frames (0.3 s), at step 0\n"},
        {"a script that is never done stops at 10 minutes", {"--input", File("never.json")}, "",
         "ran \"Room\" for 30000 frames (600 s)", "warning: never.json was not done when the run ended after 30000 frames (600 s)\n"},
        {"--seconds without a script", {"--seconds", "0.5"}, "", "ran \"Room\" for 25 frames (0.5 s)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        std::string err;
        ASSERT_EQ(Play(c.flags, out, err), 0) << err;
        // Each case writes the same log path, and the checks below count lines in it, so a run has
        // to replace the log of the one before.
        const std::string log = ReadText(File("play.log"));
        EXPECT_NE(out.find("gloam: " + c.ran + "\n"), std::string::npos) << out;
        if (c.said.empty()) {
            EXPECT_EQ(out.find(" is done after "), std::string::npos) << out;
        } else {
            // Said once, as the script ends; the run's own line follows.
            EXPECT_NE(out.find("gloam: " + c.said + "\ngloam: " + c.ran + "\n"), std::string::npos) << out;
            // The first and the last match being the same place means the text occurs once; the
            // check above has already shown that it is there.
            EXPECT_EQ(out.find(" is done after "), out.rfind(" is done after ")) << out;
            EXPECT_NE(log.find("info: " + c.said + "\n"), std::string::npos) << log;
            EXPECT_EQ(log.find(" is done after "), log.rfind(" is done after ")) << log;
        }
        // The fixture has no game configuration, which is the one error its start-up writes.
        const std::string warnings = err.substr(err.find('\n') + 1);
        // Everything after the first line of stderr is compared, so a case with no warning also
        // proves that nothing else was printed.
        EXPECT_EQ(warnings, c.warning) << err;
    }
}

// Played headless, --quality sets the start level as it does for `gloam run`.
TEST_F(ScriptedPlay, QualitySetsTheStartLevel) {
    std::string out;
    std::string err;
    ASSERT_EQ(Play({"--seconds", "0.1", "--quality", "2"}, out, err), 0) << err;
    // The level is looked up in the log because it is an info line. The run itself is only 0.1 s,
    // or 5 frames, since the level is set at the start.
    const std::string log = ReadText(File("play.log"));
    EXPECT_NE(log.find("info: starting at quality Simple (--quality 2)\n"), std::string::npos) << log;
}

// Flags the command line cannot accept exit with 2, while a script that exists but cannot be read
// as one exits with 1.
TEST_F(ScriptedPlay, BadFlagsAndABrokenScriptAreOneLineBeforeAnythingRuns) {
    home_.Write("broken.json", "{\"steps\": [\n  {\"goTo\": 3}]}");
    struct Case {
        std::vector<std::string> flags;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {{"--quit-after-script"}, 2, "gloam: --quit-after-script requires --input (see gloam --help)\n"},
        {{"--input", File("none.json")}, 2, "gloam: --input: File does not exist: " + File("none.json") + " (see gloam --help)\n"},
        {{"--input", File("never.json"), "--seconds", "0"}, 2,
         "gloam: --seconds: expected a number of seconds above 0, not \"0\" (see gloam --help)\n"},
        {{"--seconds", "soon"}, 2, "gloam: --seconds: expected a number of seconds above 0, not \"soon\" (see gloam --help)\n"},
        {{"--quality", "9"}, 2, "gloam: --quality: Value 9 not in range 0 to 5 (see gloam --help)\n"},
        {{"--input", File("broken.json")}, 1, "gloam: broken.json:2: steps[0]: goTo: expected [x, z] in metres\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.flags));
        std::string out;
        std::string err;
        EXPECT_EQ(Play(c.flags, out, err), c.status);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(out, "");
        // The fixture's folder is new and no case may get as far as opening the log, so the file
        // must still be absent after each of them.
        EXPECT_FALSE(fs::exists(File("play.log")));
    }
}

}  // namespace
}  // namespace play_test
