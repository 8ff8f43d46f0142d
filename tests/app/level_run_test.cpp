// `gloam run` on the game's own scenes: the first level's events file holds the level load, and the
// smart ad for the level start is asked for after it; the trigger walk passes its checkpoint.

#include "app/cli.h"
#include "tests/engine/assets/content_test_support.h"

namespace run_test {
namespace {

namespace fs = std::filesystem;
using content_test::ReadText;
using content_test::TempFolder;

TEST(LevelRun, ALevelSendsItsLoadThenAsksForTheStartAd) {
    TempFolder out("level-run");
    const fs::path events = out.Path() / "events.jsonl";
    const fs::path dump = out.Path() / "dump.json";
    // When the ad is asked for, the load must already be in the events file.
    std::vector<std::string> eventsWhenAdAsked;
    const int sink = gloam::Log::AddSink([&](gloam::LogLevel, std::string_view text) {
        if (text.find("[ADS] Smart ad asked for") != std::string_view::npos)
            eventsWhenAdAsked.push_back(std::string(text) + " after " + ReadText(events));
    });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = gloam::app::Main({"gloam", "run", "--content", GLOAM_SOURCE_CONTENT, "--config-dir",
                                         (out.Path() / "config").string(), "--data-dir", (out.Path() / "data").string(),
                                         "--scene", "Level01", "--frames", "5", "--events", events.string(),
                                         "--dump", dump.string()});
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    gloam::Log::RemoveSink(sink);
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");

    const std::string load = R"({"event":"load_level","parameters":{"level_num":"Level01"}})";
    EXPECT_EQ(ReadText(events), load + "\n");
    EXPECT_EQ(eventsWhenAdAsked, std::vector<std::string>{"[ADS] Smart ad asked for LEVEL_START_Level01 after " + load + "\n"});
    // The analytics key is a setting of its asset and stays out of the dump.
    const gloam::Json analytics = content_test::DumpedAsset(gloam::Json::parse(ReadText(dump)), "MobileAnalyticProvider");
    EXPECT_EQ(analytics["fields"]["apiKey"], "<secret>");
}

// The README's walk: the player walks forward, runs a little, and passes the checkpoint's trigger,
// whose analytics event is the run's record that it fired.
TEST(LevelRun, TheTriggerWalkReachesItsCheckpoint) {
    TempFolder out("trigger-walk");
    const fs::path events = out.Path() / "events.jsonl";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = gloam::app::Main({"gloam", "run", "--content", GLOAM_SOURCE_CONTENT, "--config-dir",
                                         (out.Path() / "config").string(), "--data-dir", (out.Path() / "data").string(),
                                         "--scene", "TriggerWalk", "--input",
                                         (fs::path(GLOAM_SOURCE_CONTENT) / "trigger_walk_input.json").string(),
                                         "--seconds", "3", "--events", events.string()});
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(printed, "gloam: ran \"TriggerWalk\" for 150 frames (3 s)\n");
    EXPECT_EQ(ReadText(events), R"({"event":"level_trigger","parameters":{"level_num":"TriggerWalk","id":"checkpoint"}})"
                                "\n");
}

}  // namespace
}  // namespace run_test
