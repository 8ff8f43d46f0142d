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

}  // namespace
}  // namespace play_test
