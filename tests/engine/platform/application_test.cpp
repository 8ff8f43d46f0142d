/*
 * Checks how the application opens web links, quits and stores preferences. Links first pass a
 * pure check of their text, then go to a real child process: a small shell script that writes down
 * its arguments in a file the test waits for. Quitting is driven through the frame loop, with
 * components that count their frames. The last tests reach the services through the static
 * Application and Preferences calls, which need a live runtime behind them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <stdlib.h>

#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "tests/engine/core/core_test_support.h"

namespace {

namespace fs = std::filesystem;
using gloam::AppServices;

TEST(LinkCheck, OpensOnlyShortWebAddressesWithoutControlCharacters) {
    // The two long addresses sit on either side of the length limit: the prefix has 20 characters,
    // so the first is 2048 long and passes, and the second is 2049 and is refused. The address
    // with a NUL is built with an explicit length of 22, as it would otherwise end at the NUL and
    // pass as valid.
    const struct {
        std::string url;
        bool allowed;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org/a?b=c&d=e#f", true},
        {"https://example.org/a b;$(reboot)", true},  // handed over as one argument, never to a shell
        {"https://example.org/" + std::string(2048 - 20, 'a'), true},
        {"https://example.org/" + std::string(2048 - 19, 'a'), false},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"-https://example.org", false},
        {"example.org", false},
        {"https://", false},
        {"https://example.org/\nsecond", false},
        {"https://example.org/\t", false},
        {std::string("https://example.org/\0x", 22), false},
        {"https://example.org/\x7f", false},
    };
    // LinkProblem returns the reason for refusing, so an empty string means the link is allowed.
    for (const auto& c : cases)
        EXPECT_EQ(AppServices::LinkProblem(c.url).empty(), c.allowed) << c.url.substr(0, 60) << " (" << c.url.size() << " bytes)";
}

class LinkOpener : public ::testing::Test {
protected:
    LinkOpener() {
        // The folder carries the test's name, so tests of this fixture running side by side do not
        // share files. What an aborted run left behind is removed first, or an old record could
        // pass for a new one.
        folder = fs::path(::testing::TempDir()) / ("gloam-links-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Writes how many arguments it got and each one on its own line.
        recorder = folder / "record-link";
        // The script writes to a temporary name and then renames it, so the .out file is complete
        // as soon as it exists and Recorded cannot read half of it.
        std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
        // The script is started as a program, so it needs the execute permission.
        fs::permissions(recorder, fs::perms::owner_all);
        services.linkOpener = recorder.string();
    }
    ~LinkOpener() override { fs::remove_all(folder); }

    // What the recorder wrote, waiting for the spawned process (a few seconds at most).
    std::string Recorded() const {
        const fs::path out = recorder.string() + ".out";
        // 500 waits of 10 ms give 5 s at most. If the file never appears, the stream fails to open
        // and the result is an empty string.
        for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder;
    fs::path recorder;
    AppServices services;
};

TEST_F(LinkOpener, HandsTheLinkOverAsItsSingleArgument) {
    ASSERT_TRUE(services.OpenLink("https://example.org/a b;$(touch pwned)|x"));
    // The leading 1 is the argument count: spaces, semicolon and pipe have not split the link.
    EXPECT_EQ(Recorded(), "1\nhttps://example.org/a b;$(touch pwned)|x\n");
    // Had a shell interpreted the link, its touch command would have created this file in the
    // working directory.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(services.OpenedLinks(), (std::vector<std::string>{"https://example.org/a b;$(touch pwned)|x"}));
}

TEST_F(LinkOpener, WithoutAnOpenerLinksAreOnlyRecorded) {
    services.linkOpener.clear();
    ASSERT_TRUE(services.OpenLink("https://example.org/privacy"));
    // The check of the address still applies without an opener, and a refused link is not
    // recorded.
    EXPECT_FALSE(services.OpenLink("ftp://example.org"));
    EXPECT_EQ(services.OpenedLinks(), (std::vector<std::string>{"https://example.org/privacy"}));
    // Gives a process started by mistake time to write its file before the check that there is
    // none.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(recorder.string() + ".out"));
}

TEST_F(LinkOpener, ARefusedLinkStartsNothing) {
    gloam::LogCapture log;
    EXPECT_FALSE(services.OpenLink("file:///etc/passwd"));
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "link not opened"), 1);
    EXPECT_TRUE(services.OpenedLinks().empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(recorder.string() + ".out"));
}

TEST_F(LinkOpener, AMissingOpenerIsAWarningNotACrash) {
    services.linkOpener = (folder / "no-such-program").string();
    gloam::LogCapture log;
    // A failed start is reported to the caller as false, not only in the log.
    EXPECT_FALSE(services.OpenLink("https://example.org"));
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "cannot start"), 1);
}

// Quits in the frame it is told to; the runner finishes that frame and runs no other.
class QuitAtFrame : public gloam::test::Recorder {
public:
    int frame = 0;
    int seen = 0;
    void OnFrame() override {
        // The count is raised before the comparison, so a component left at frame 0 never quits
        // and only counts.
        if (++seen == frame) gloam::Application::Quit();
    }
};

class QuitTest : public gloam::test::CoreTest {};

TEST_F(QuitTest, TheRunnerStopsAtTheEndOfTheFrameThatQuit) {
    auto& quitter = Make("Menu").AddComponent<QuitAtFrame>();
    quitter.frame = 3;
    auto& late = Make("Other").AddComponent<QuitAtFrame>();
    // RunFrames returns the number of frames it ran: 3 of the 10 asked for.
    EXPECT_EQ(runtime.RunFrames(10, kDt), 3);
    EXPECT_TRUE(runtime.QuitRequested());
    // Components after the quitter still had their frame.
    EXPECT_EQ(late.seen, 3);
    // The request to quit stays in force, so a later call runs no frame at all.
    EXPECT_EQ(runtime.RunFrames(5, kDt), 0);
}

TEST(LinkOpenerSetting, AnEmptyOpenerFromTheEnvironmentOnlyRecordsLinks) {
    // The test runner sets it empty for every test, so no test starts a browser.
    ::setenv("GLOAM_LINK_OPENER", "", 1);
    gloam::Runtime runtime(gloam::test::EmptyContent());
    // The static call has no runtime argument, yet the link must end up in the record of this
    // runtime's own AppServices.
    ASSERT_TRUE(gloam::Application::OpenURL("https://example.org/privacy"));
    EXPECT_EQ(runtime.GetWorld().GetSystem<AppServices>()->OpenedLinks(),
              (std::vector<std::string>{"https://example.org/privacy"}));
}

TEST_F(QuitTest, ComponentsReachThePreferencesOfTheRun) {
    // The test runtime has no config folder, so the store lives in memory.
    gloam::Preferences::SetInt("XRes", 800);
    EXPECT_TRUE(gloam::Preferences::HasKey("XRes"));
    EXPECT_EQ(gloam::Preferences::GetInt("XRes"), 800);
    // Saving succeeds even though the store has no file to write to.
    EXPECT_TRUE(gloam::Preferences::Save());
    EXPECT_TRUE(world.GetSystem<gloam::PreferenceStore>()->File().empty());
}

}  // namespace
