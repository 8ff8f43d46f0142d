// `gloam run` with a script of steps, and the flags that follow a long scripted walk: screenshots at
// chosen frames and a track of where the named objects went.

#include "app/cli.h"
#include "tests/engine/assets/content_test_support.h"

namespace run_flags_test {
namespace {

namespace fs = std::filesystem;
using content_test::ReadText;
using content_test::TempFolder;

int RunGloam(const std::vector<std::string>& args, std::string& err) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = gloam::app::Main(args);
    testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
}

class RunFlags : public ::testing::Test {
protected:
    RunFlags() : out_("run-flags") {}
    // `gloam run` on the game's content in TriggerWalk, with the folders kept in the test's own.
    std::vector<std::string> Args(std::vector<std::string> extra) const {
        std::vector<std::string> a = {"gloam", "run", "--content", GLOAM_SOURCE_CONTENT, "--config-dir",
                                      (out_.Path() / "config").string(), "--data-dir", (out_.Path() / "data").string(),
                                      "--scene", "TriggerWalk"};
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

}  // namespace
}  // namespace run_flags_test
