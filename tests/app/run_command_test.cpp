// `gloam run` in process: scripted input reaching a component, the dump, log and events files, and
// the exit status of bad command lines.

#include "app/cli.h"
#include "engine/input/input.h"
#include "engine/runtime/input_script.h"
#include "tests/engine/assets/content_test_support.h"

namespace run_test {
namespace {

namespace fs = std::filesystem;
using content_test::FixtureContent;
using content_test::ReadText;
using content_test::TempFolder;
using gloam::Json;

// Counts presses and releases of Space and the frames it was held, and logs each press.
class KeyCounter : public gloam::Component {
public:
    std::int32_t presses = 0;
    std::int32_t releases = 0;
    // Counts the frame of the press but not that of the release: down on 3 and up on 5 gives 2
    // frames, down on 8 and up on 9 gives 1.
    std::int32_t heldFrames = 0;
    // One entry for each press, so its length equals presses.
    std::vector<std::int64_t> pressFrames;

    // The names given here are the keys under "fields" in the dump, which the first test below
    // compares as a whole.
    void Describe(gloam::Schema& s) override {
        s.Field("presses", presses);
        s.Field("releases", releases);
        s.Field("heldFrames", heldFrames);
        s.Field("pressFrames", pressFrames);
    }
    // GetKeyDown and GetKeyUp hold for the one frame in which the key changes, GetKey for as long
    // as it is down. The counters therefore need OnFrame to run once in every frame.
    void OnFrame() override {
        if (gloam::Input::GetKeyDown(gloam::Key::Space)) {
            ++presses;
            pressFrames.push_back(gloam::Time::FrameCount());
            // Only presses are recorded, so the trace gets one line for each press and none for a
            // release.
            Owner().GetWorld().Trace().Record(Owner(), "Up", "Down", "pressed");
            gloam::Log::Info("KeyCounter: Space down at frame " + std::to_string(gloam::Time::FrameCount()));
        }
        if (gloam::Input::GetKeyUp(gloam::Key::Space)) ++releases;
        if (gloam::Input::GetKey(gloam::Key::Space)) ++heldFrames;
    }
};

class RunCommand : public ::testing::Test {
protected:
    // Runs before each test while the registry is global, so in one process the same names are
    // registered again and again. The types have to be known before Main loads a scene that uses
    // them.
    void SetUp() override {
        content_test::RegisterTypes();
        gloam::TypeRegistry::Global().AddComponent<KeyCounter>("KeyCounter");
    }

    // `gloam run` with the fixture content and this test's own folders, then `extra`.
    std::vector<std::string> RunArgs(std::vector<std::string> extra) const {
        std::vector<std::string> args = {"gloam", "run", "--content", FixtureContent().string(),
                                         "--config-dir", (out_.Path() / "config").string(),
                                         "--data-dir", (out_.Path() / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // Main's status, with what it printed kept in out and err.
    int Run(const std::vector<std::string>& args) {
        // Both captures end before the status is returned, so a failing check in a test cannot
        // leave a stream captured for the next one.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = gloam::app::Main(args);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return status;
    }

    // The test's own folder, new for each test; not to be confused with out, the captured text.
    TempFolder out_{"run"};
    // Holds the output of the latest Run only, as err does, so a test must check both before it
    // calls Run again.
    std::string out;
    std::string err;
};

// Gives the path of a script in the test fixtures. The engine's class is written gloam::Input in
// this file, which keeps the two apart.
std::string Input(const char* name) { return (fs::path(GLOAM_TEST_FIXTURES) / "input" / name).string(); }

TEST_F(RunCommand, ScriptedKeysReachTheSceneAndTheRunIsWrittenOut) {
    const fs::path dump = out_.Path() / "dump.json";
    const fs::path log = out_.Path() / "run.log";
    const fs::path events = out_.Path() / "events.jsonl";
    // Files from an earlier run are replaced, not appended to.
    out_.Write("run.log", "stale\n");
    // This run sends no events, so the stale line would still be there if the file were merely
    // opened for appending.
    out_.Write("events.jsonl", "{\"stale\": true}\n");

    ASSERT_EQ(Run(RunArgs({"--scene", "press", "--frames", "10", "--input", Input("space_twice.json"), "--dump",
                           dump.string(), "--log", log.string(), "--events", events.string()})),
              0)
        << err;
    // 10 frames at the default 0.02 s each.
    EXPECT_EQ(out, "gloam: ran \"press\" for 10 frames (0.2 s)\n");
    // The fixture content has no game configuration: the game's start-up says so once and goes on.
    const std::string noConfig =
        "error: assets/GAME_CONFIG.json: no such data asset; the services it leaves out do nothing\n";
    // Compared whole: the info lines about Space go to the log file and must not show up on
    // stderr.
    EXPECT_EQ(err, noConfig);

    const Json d = Json::parse(ReadText(dump));
    EXPECT_EQ(d["scene"], Json({{"name", "press"}, {"buildIndex", -1}}));
    EXPECT_EQ(d["frame"], 10);
    // The game's service holder, made at start-up, and the scene's one object.
    ASSERT_EQ(d["objects"].size(), 2u);
    EXPECT_EQ(d["objects"][0]["components"][0]["type"], "GlobalData");
    EXPECT_EQ(d["objects"][1]["name"], "Listener");
    // Down on frame 3 and up on 5 by frame number; down at 0.14 s and up at 0.16 s are frames 8 and 9.
    EXPECT_EQ(d["objects"][1]["components"][0],
              Json::parse(R"({"type": "KeyCounter", "enabled": true, "fields":
                              {"presses": 2, "releases": 2, "heldFrames": 3, "pressFrames": [3, 8]}})"));
    // With no assets to dump the key is still written, as an empty array.
    EXPECT_EQ(d["assets"], Json::array());

    // The log holds the start-up error as well as the info lines, in the order in which they were
    // written.
    EXPECT_EQ(ReadText(log),
              noConfig + "info: KeyCounter: Space down at frame 3\ninfo: KeyCounter: Space down at frame 8\n");
    // The file is made even when no event is sent, so its existence is checked separately from its
    // empty text.
    ASSERT_TRUE(fs::exists(events));
    EXPECT_EQ(ReadText(events), "");
}

// The script presses and releases Space twice, but KeyCounter records the presses only, so two
// lines are expected. The stale line must be gone here too.
TEST_F(RunCommand, TraceWritesEachRecordOfTheRunAsAJsonLine) {
    const fs::path trace = out_.Path() / "trace.jsonl";
    out_.Write("trace.jsonl", "stale\n");
    ASSERT_EQ(Run(RunArgs({"--scene", "press", "--frames", "10", "--input", Input("space_twice.json"), "--trace",
                           trace.string()})),
              0)
        << err;
    EXPECT_EQ(ReadText(trace),
              "{\"frame\":3,\"object\":\"Listener\",\"from\":\"Up\",\"to\":\"Down\",\"cause\":\"pressed\"}\n"
              "{\"frame\":8,\"object\":\"Listener\",\"from\":\"Up\",\"to\":\"Down\",\"cause\":\"pressed\"}\n");
}

TEST_F(RunCommand, WithoutASceneItRunsTheFirstOfTheBuildList) {
    // 0.1 s is 5 frames, one more than the change back to the hall needs.
    ASSERT_EQ(Run(RunArgs({"--seconds", "0.1"})), 0) << err;
    // The hall hands over to the cellar on frame 2, which hands back on frame 4.
    EXPECT_EQ(out, "gloam: ran \"hall\" for 5 frames (0.1 s)\n");
}

TEST_F(RunCommand, BadCommandLinesAndContentExitWithAnError) {
    TempFolder scripts("scripts");
    const std::string badScript =
        scripts.Write("bad_input.json", "{\"events\": [\n  {\"frame\": 1, \"key\": \"Space\", \"action\": \"down\"},\n"
                                        "  {\"frame\": 2, \"key\": \"Spacebar\", \"action\": \"down\"}\n]}")
            .string();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* stderrHas;
    };
    // Status 2 stands for a command line that cannot be accepted, 1 for content or an output path
    // that turns out to be unusable. The dump and trace paths belong to the second kind and are
    // still refused before the first frame.
    const Case cases[] = {
        {{"--bogus"}, 2, "--bogus"},
        {{"--scene", "press", "--frames", "-1"}, 2, "--frames"},
        {{"--scene", "press", "--frames", "ten"}, 2, "--frames"},
        {{"--scene", "press", "--frames", "3", "--seconds", "1"}, 2, "excludes"},
        {{"--scene", "press", "--dt", "0"}, 2, "--dt: expected seconds per frame"},
        {{"--scene", "press", "--input", (scripts.Path() / "none.json").string()}, 2, "--input"},
        {{"--scene", "nowhere"}, 1, "gloam: scenes/nowhere.json: no such scene"},
        {{"--scene", "press", "--input", badScript}, 1,
         "gloam: bad_input.json:3: events[1]: key: \"Spacebar\" is not a key name"},
        {{"--scene", "press", "--dump", (scripts.Path() / "no-such-folder" / "dump.json").string()}, 1,
         "no-such-folder is not a folder"},
        {{"--scene", "press", "--trace", (scripts.Path() / "no-such-folder" / "trace.jsonl").string()}, 1,
         "cannot write the trace file"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(RunArgs(c.args)), c.status);
        EXPECT_NE(err.find(c.stderrHas), std::string::npos) << err;
        EXPECT_EQ(out.find("gloam: ran"), std::string::npos) << "refused before the run: " << out;
    }

    // The arguments are spelled out because RunArgs always passes the fixture's content folder.
    EXPECT_EQ(Run({"gloam", "run", "--content", (scripts.Path() / "none").string(), "--config-dir",
                   scripts.Path().string(), "--data-dir", scripts.Path().string()}),
              1);
    EXPECT_NE(err.find("no content folder at"), std::string::npos) << err;
}

// Numbers that are no frame count, frame time or seed, and runs that would come to no frame or to
// a run without end, are refused before the run starts with one line naming what was wrong.
TEST_F(RunCommand, FrameCountsAndTimesOutOfRangeAreRefusedInOneLine) {
    // The refused text is quoted back exactly as it was typed, so each case adds its own value
    // between the message and the hint.
    const std::string frames = "gloam: --frames: expected a whole number of frames from 0 to 1000000, not ";
    const std::string seconds = "gloam: --seconds: expected a number of seconds, 0 or more, not ";
    const std::string dt = "gloam: --dt: expected seconds per frame, more than 0 and at most 1, not ";
    const std::string help = " (see gloam --help)\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // A count too large for 64 bits must be refused, not wrapped or cut to fit. Values that are
    // fine alone are also checked together: 200 / 0.0001 is 2000000 frames, over the limit, and 0
    // / 0.02 is none. Zero frames is refused only when it comes from --seconds; --frames 0 runs
    // below.
    const Case cases[] = {
        {{"--frames", "-3"}, frames + "\"-3\"" + help},
        {{"--frames", "abc"}, frames + "\"abc\"" + help},
        {{"--frames", "2.5"}, frames + "\"2.5\"" + help},
        {{"--frames", "1000001"}, frames + "\"1000001\"" + help},
        {{"--frames", "99999999999999999999999"}, frames + "\"99999999999999999999999\"" + help},
        {{"--seconds", "-1"}, seconds + "\"-1\"" + help},
        {{"--seconds", "inf"}, seconds + "\"inf\"" + help},
        {{"--dt", "abc"}, dt + "\"abc\"" + help},
        {{"--dt", "-0.02"}, dt + "\"-0.02\"" + help},
        {{"--dt", "nan"}, dt + "\"nan\"" + help},
        {{"--dt", "2"}, dt + "\"2\"" + help},
        {{"--seed", "-1"}, "gloam: --seed: expected a whole number, 0 or more, not \"-1\"" + help},
        {{"--dt", "1e-300", "--seconds", "1"},
         "gloam: --seconds 1 at --dt 1e-300 s is 1e+300 frames, more than a run may have (1000000)\n"},
        {{"--dt", "0.0001", "--seconds", "200"},
         "gloam: --seconds 200 at --dt 0.0001 s is 2e+06 frames, more than a run may have (1000000)\n"},
        {{"--seconds", "0"}, "gloam: --seconds 0 at --dt 0.02 s is no frame at all\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--scene", "press"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Reads a second argument without a check, so each case in the table needs a flag and its
        // value.
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        EXPECT_EQ(Run(RunArgs(args)), 2);
        // Compared whole, which also shows that the start-up's error about the missing game
        // configuration was never reached.
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(out, "");
    }
    // The edges of the ranges run.
    EXPECT_EQ(Run(RunArgs({"--scene", "press", "--dt", "1", "--seconds", "2"})), 0) << err;
    EXPECT_EQ(out, "gloam: ran \"press\" for 2 frames (2 s)\n");
    // 0 is the smallest frame count, and the seed is 2^64 - 1, the largest unsigned 64-bit number.
    EXPECT_EQ(Run(RunArgs({"--scene", "press", "--frames", "0", "--seed", "18446744073709551615"})), 0) << err;
    EXPECT_EQ(out, "gloam: ran \"press\" for 0 frames (0 s)\n");
}

TEST_F(RunCommand, ContentWithoutABuildListNeedsAScene) {
    TempFolder bare("bare-content");
    bare.Write("scenes/only.json", R"({"objects": []})");
    // RunArgs cannot be used here because it names the fixture's content, and this test needs a
    // folder with one scene and no build.json.
    const auto args = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = {"gloam", "run", "--content", bare.Path().string(), "--config-dir",
                                      (out_.Path() / "config").string(), "--data-dir", (out_.Path() / "data").string(),
                                      "--frames", "1"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    EXPECT_EQ(Run(args({})), 1);
    EXPECT_EQ(err, "gloam: no --scene given and " + bare.Path().string() + " has no build.json to start from\n");
    EXPECT_EQ(Run(args({"--scene", "only"})), 0) << err;
    // A single frame is written as "1 frame", without the plural.
    EXPECT_EQ(out, "gloam: ran \"only\" for 1 frame (0.02 s)\n");
}

TEST_F(RunCommand, HelpAndVersionExitCleanly) {
    EXPECT_EQ(Run({"gloam", "--version"}), 0);
    // Only the start is checked, so the test holds whatever version number follows.
    EXPECT_EQ(out.rfind("gloam ", 0), 0u) << out;
    EXPECT_EQ(Run({"gloam", "--help"}), 0);
    EXPECT_NE(out.find("run"), std::string::npos);
    EXPECT_EQ(Run({"gloam", "run", "--help"}), 0);
    EXPECT_NE(out.find("--frames"), std::string::npos);
}

TEST(InputScript, EveryEventKindIsRead) {
    TempFolder folder("script");
    const fs::path file = folder.Write("all.json", R"({"events": [
        {"frame": 2, "key": "LeftShift", "action": "up"},
        {"time": 1.5, "pointer": [10, 20.5], "action": "press"},
        {"frame": 3, "pointer": [0, 0], "action": "move"},
        {"frame": 3, "pointer": [1, 1], "action": "release"},
        {"frame": 4, "touch": "NVD"},
        {"frame": 5, "application": "pause"},
        {"frame": 6, "application": "resume"},
        {"frame": 7, "mouse": [-4, 2.5]},
        {"frame": 7, "scroll": -1}
    ]})");
    using Kind = gloam::ScriptedEvent::Kind;
    // The events come back in the order of the file and are not sorted by when they happen: the
    // one at 1.5 s stays second, ahead of events on frames 3 to 7.
    const auto events = gloam::LoadInputScript(file).events;
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].kind, Kind::KeyUp);
    EXPECT_EQ(events[0].key, gloam::Key::LeftShift);
    EXPECT_EQ(events[0].frame, 2);
    EXPECT_EQ(events[1].kind, Kind::PointerPress);
    EXPECT_EQ(events[1].time, 1.5);
    // An event given by time has no frame, which is how the two ways of placing it are told apart.
    EXPECT_FALSE(events[1].frame);
    EXPECT_EQ(events[1].pointer, gloam::Vec2(10.0f, 20.5f));
    EXPECT_EQ(events[2].kind, Kind::PointerMove);
    EXPECT_EQ(events[3].kind, Kind::PointerRelease);
    EXPECT_EQ(events[4].kind, Kind::Touch);
    EXPECT_EQ(events[4].touch, "NVD");
    EXPECT_EQ(events[5].kind, Kind::Pause);
    EXPECT_EQ(events[6].kind, Kind::Resume);
    EXPECT_EQ(events[7].kind, Kind::MouseMotion);
    // A mouse movement uses the same pointer member as a pointer event, but holds an offset, so
    // negative values are valid.
    EXPECT_EQ(events[7].pointer, gloam::Vec2(-4.0f, 2.5f));
    EXPECT_EQ(events[8].kind, Kind::Scroll);
    EXPECT_EQ(events[8].scroll, -1.0f);
}

TEST(InputScript, BrokenEventsNameTheLineAndTheEvent) {
    struct Case {
        const char* event;
        const char* error;
    };
    // Frames count from 1, so 0 is refused, while time may be 0. "None" is refused as a key name
    // just as an unknown word would be.
    const Case cases[] = {
        {R"("key")", "s.json:2: events[0]: expected an object"},
        {R"({"key": "A", "action": "down"})", R"(s.json:2: events[0]: needs "frame" or "time")"},
        {R"({"frame": 0, "key": "A", "action": "down"})", "s.json:2: events[0]: frame: expected an integer >= 1"},
        {R"({"frame": 1.5, "key": "A", "action": "down"})", "s.json:2: events[0]: frame: expected an integer >= 1"},
        {R"({"time": -1, "key": "A", "action": "down"})", "s.json:2: events[0]: time: expected seconds >= 0"},
        {R"({"frame": 1, "key": "A"})", R"(s.json:2: events[0]: a key event needs "action": "down" or "up")"},
        {R"({"frame": 1, "key": "None", "action": "down"})", R"(s.json:2: events[0]: key: "None" is not a key name)"},
        {R"({"frame": 1, "pointer": [1], "action": "move"})", "s.json:2: events[0]: pointer: expected [x, y]"},
        {R"({"frame": 1, "pointer": [1, 2], "action": "drag"})",
         R"(s.json:2: events[0]: a pointer event needs "action": "move", "press" or "release")"},
        {R"({"frame": 1, "touch": ""})", "s.json:2: events[0]: touch: expected a button name"},
        {R"({"frame": 1, "application": "quit"})", R"(s.json:2: events[0]: application: expected "pause" or "resume")"},
        {R"({"frame": 1, "mouse": [1, "up"]})", "s.json:2: events[0]: mouse: expected [dx, dy] in pixels"},
        {R"({"frame": 1, "scroll": "up"})", "s.json:2: events[0]: scroll: expected a number of wheel steps"},
        {R"({"frame": 1})", R"(s.json:2: events[0]: needs "key", "pointer", "touch", "mouse", "scroll" or "application")"},
    };
    TempFolder folder("script-errors");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The wrapper puts the event on the second line, which is why every expected error says
        // s.json:2. The file is written again for each case.
        const fs::path file = folder.Write("s.json", std::string("{\"events\": [\n  ") + c.event + "\n]}");
        try {
            gloam::LoadInputScript(file);
            // Reached only when nothing was thrown; without it a script that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "read without an error";
        } catch (const gloam::ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // An object without "events" is an error and not an empty script. Here only the type of the
    // exception is checked, not its text.
    const fs::path file = folder.Write("s.json", R"({"frames": []})");
    EXPECT_THROW(gloam::LoadInputScript(file), gloam::ContentError);
}

}  // namespace
}  // namespace run_test
