// `gloam run` with a script of steps, and the flags that follow a long scripted walk: screenshots at
// chosen frames and a track of where the named objects went.

#include <set>

#include <stb/stb_image.h>

#include "tests/app/run_gloam.h"
#include "tests/engine/assets/content_test_support.h"

namespace run_flags_test {
namespace {

namespace fs = std::filesystem;
using app_test::RunGloam;
using content_test::ReadText;
using content_test::TempFolder;

// The RGB pixels of a PNG file; empty when there is none.
std::vector<unsigned char> Pixels(const fs::path& file) {
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* p = stbi_load(file.c_str(), &w, &h, &channels, 3);
    if (!p) return {};
    std::vector<unsigned char> pixels(p, p + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(p);
    return pixels;
}

class RunFlags : public ::testing::Test {
protected:
    RunFlags() : out_("run-flags") {}
    // `gloam run` in `scene` of `content` (the game's TriggerWalk unless said), with the preference and
    // data folders in the test's own.
    std::vector<std::string> Args(std::vector<std::string> extra, const std::string& scene = "TriggerWalk",
                                  const std::string& content = GLOAM_SOURCE_CONTENT) const {
        std::vector<std::string> a = {"gloam", "run", "--content", content, "--config-dir",
                                      (out_.Path() / "config").string(), "--data-dir", (out_.Path() / "data").string(),
                                      "--scene", scene};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    std::string File(const std::string& name) const { return (out_.Path() / name).string(); }

    TempFolder out_;
};

TEST_F(RunFlags, TheRunnerPlaysTheStepsOfItsInput) {
    std::string err;
    const std::string script = (fs::path(GLOAM_SOURCE_CONTENT) / "trigger_walk_steps_input.json").string();
    ASSERT_EQ(RunGloam(Args({"--seconds", "12", "--input", script, "--events", File("walk.jsonl"), "--log", File("walk.log")}),
                       err),
              0)
        << err;
    EXPECT_EQ(err, "");
    // Through the checkpoint and back through it.
    const std::string trigger = R"({"event":"level_trigger","parameters":{"level_num":"TriggerWalk","id":"checkpoint"}})";
    EXPECT_EQ(ReadText(File("walk.jsonl")), trigger + "\n" + trigger + "\n");
    const std::string log = ReadText(File("walk.log"));
    for (const char* said : {"info: step 0: walk through the checkpoint\n", "info: step 3: jump\n",
                             "info: step 5: walk back past the checkpoint\n"})
        EXPECT_NE(log.find(said), std::string::npos) << said;
}

// The flashlight room with the view turned a quarter round at frame 10: the pictures of frames 5 and
// 20 differ, and the picture of frame 20 drawn alone is the one a run drawing every frame ends on.
TEST_F(RunFlags, ScreenshotFramesWriteThePictureOfEachListedFrame) {
    const std::string turn = out_.Write("turn.json", R"({"events": [{"frame": 10, "mouse": [450, 0]}]})").string();
    const auto run = [&](std::vector<std::string> extra) {
        std::string err;
        extra.insert(extra.end(), {"--frames", "20", "--input", turn, "--size", "64x36"});
        EXPECT_EQ(RunGloam(Args(extra, "PlayerRoom"), err), 0) << err;
    };
    run({"--screenshot", File("every.png")});
    run({"--screenshot", File("some.png"), "--screenshot-frames", "20,5"});
    EXPECT_FALSE(fs::exists(File("some.png")));
    const auto before = Pixels(File("some_000005.png"));
    const auto after = Pixels(File("some_000020.png"));
    ASSERT_EQ(before.size(), 64u * 36u * 3u);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(before, after);
    EXPECT_EQ(after, Pixels(File("every.png")));
    std::set<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(out_.Path()))
        if (entry.path().extension() == ".png") pictures.insert(entry.path().filename().string());
    EXPECT_EQ(pictures, (std::set<std::string>{"every.png", "some_000005.png", "some_000020.png"}));
}

// A headless run keeps the top level unless --quality asks for another, which the log tells and
// the picture shows (the lowest level draws the view at half size, without shadows).
TEST_F(RunFlags, QualityChoosesTheLevelTheRunStartsAt) {
    const auto shot = [&](const std::string& name, std::vector<std::string> extra) {
        std::string err;
        extra.insert(extra.end(), {"--frames", "3", "--size", "64x36", "--screenshot", File(name + ".png"), "--log",
                                   File(name + ".log")});
        EXPECT_EQ(RunGloam(Args(extra, "PlayerRoom"), err), 0) << err;
        return Pixels(File(name + ".png"));
    };
    const auto fantastic = shot("default", {});
    ASSERT_EQ(fantastic.size(), 64u * 36u * 3u);
    EXPECT_EQ(ReadText(File("default.log")).find("starting at quality"), std::string::npos);
    EXPECT_EQ(shot("top", {"--quality", "5"}), fantastic);
    EXPECT_NE(shot("fastest", {"--quality", "0"}), fantastic);
    EXPECT_NE(ReadText(File("fastest.log")).find("info: starting at quality Fastest (--quality 0)\n"),
              std::string::npos)
        << ReadText(File("fastest.log"));
}

TEST_F(RunFlags, BadFlagsAreOneLineBeforeTheRun) {
    out_.Write("taken", "a file, not a folder");
    const std::string shot = File("s.png");
    struct Case {
        std::vector<std::string> flags;
        const char* error;
    };
    const Case cases[] = {
        {{"--screenshot", shot, "--screenshot-frames", "5,x"}, "expected frame numbers from 1, separated by commas, not \"5,x\""},
        {{"--screenshot", shot, "--screenshot-frames", "0"}, "expected frame numbers from 1"},
        {{"--screenshot", shot, "--screenshot-frames", "5,"}, "expected frame numbers from 1"},
        {{"--screenshot", shot, "--screenshot-frames", "10,30", "--frames", "20"},
         "gloam: --screenshot-frames: frame 30 is beyond the run, which has 20 frames\n"},
        {{"--screenshot-frames", "5"}, "--screenshot"},
        {{"--quality", "6"}, "--quality: Value 6 not in range 0 to 5"},
        {{"--quality", "good"}, "--quality"},
        {{"--track", File("t.jsonl")}, "--track-objects"},
        {{"--track-objects", "Player"}, "--track"},
        {{"--track", File("t.jsonl"), "--track-objects", "Player,,Monster"}, "expected object names separated by commas"},
        {{"--track", File("t.jsonl"), "--track-objects", "Player", "--track-every", "0"}, "expected a whole number of frames from 1"},
        {{"--track", File("taken/t.jsonl"), "--track-objects", "Player"},
         "is not a folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.flags));
        std::string err;
        EXPECT_NE(RunGloam(Args(c.flags), err), 0);
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_FALSE(fs::exists(File("t.jsonl")));
    EXPECT_FALSE(fs::exists(File("s.png")));
}

// A rat in the open, one hidden, one in a hidden nest and one in a burrow, turned right round.
TEST_F(RunFlags, TheTrackFollowsEveryActiveObjectOfTheNamesEveryNFrames) {
    TempFolder content("track-content");
    content.Write("scenes/Nest.json", R"({"objects": [
        {"name": "Rat", "position": [1.25, 0, -2], "rotation": [0, 90, 0]},
        {"name": "Rat", "active": false, "position": [2, 0, 0]},
        {"name": "Nest", "active": false, "children": [{"name": "Rat", "position": [3, 0, 0]}]},
        {"name": "Stone", "position": [0, 0, 0]},
        {"name": "Burrow", "position": [5, 0, 5], "children": [{"name": "Rat", "position": [0.5, -1, 0], "rotation": [0, 180, 0]}]}
    ]})");
    std::string err;
    ASSERT_EQ(RunGloam(Args({"--frames", "45", "--track", File("track.jsonl"), "--track-objects", "Rat,Nobody",
                             "--track-every", "20"},
                            "Nest", content.Path().string()),
                       err),
              0)
        << err;
    std::string expected;
    for (const char* frame : {"20", "40"}) {
        expected += std::string("{\"frame\": ") + frame + R"(, "object": "Rat", "position": [1.25, 0, -2], "yaw": 90})" + "\n";
        expected += std::string("{\"frame\": ") + frame + R"(, "object": "Rat", "position": [5.5, -1, 5], "yaw": 180})" + "\n";
    }
    EXPECT_EQ(ReadText(File("track.jsonl")), expected);
}

}  // namespace
}  // namespace run_flags_test
