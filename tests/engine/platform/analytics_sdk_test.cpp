// The analytics SDK stand-in: activation, one JSON line per report in memory and in the events file,
// and the key kept out of everything it writes.

#include "engine/platform/analytics_sdk.h"
#include "tests/engine/assets/content_test_support.h"

namespace {

using content_test::ReadText;
using content_test::TempFolder;
using gloam::AnalyticsConfig;
using gloam::AnalyticsSdk;

TEST(AnalyticsSdk, ReportsAreLinesInMemoryAndInTheEventsFile) {
    TempFolder folder("sdk");
    const auto file = folder.Path() / "events.jsonl";
    gloam::LogCapture log;
    {
        AnalyticsSdk sdk(file);
        sdk.Activate(AnalyticsConfig::FromApiKey("key-2718"));
        ASSERT_TRUE(sdk.Activated());
        sdk.ReportEvent("start_game");
        // Parameters that parse as JSON are embedded as an object, while the text of the next
        // event, which does not parse, is kept as a JSON string.
        sdk.ReportEvent("load_level", R"({"level_num":"Crypt"})");
        sdk.ReportEvent("odd", "not json");
        // 0.125 is exact in binary, so its printed form has no rounding digits.
        sdk.ReportAdRevenue(0.125, "USD");
        const std::vector<std::string> lines = {
            R"({"event":"start_game"})",
            R"({"event":"load_level","parameters":{"level_num":"Crypt"}})",
            R"({"event":"odd","parameters":"not json"})",
            R"({"revenue":{"amount":0.125,"currency":"USD"}})",
        };
        EXPECT_EQ(sdk.Recorded(), lines);
        std::string expected;
        for (const auto& l : lines) expected += l + "\n";
        // Read while the SDK is still alive, so lines held back until its destructor would be
        // missing here.
        EXPECT_EQ(ReadText(file), expected) << "each line is written at once";
    }
    // Read again after the SDK is gone, so that anything written on shutdown is searched for the
    // key as well.
    EXPECT_EQ(ReadText(file).find("key-2718"), std::string::npos);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("key-2718"), std::string::npos);
}

TEST(AnalyticsSdk, NothingIsReportedWithoutAnActivation) {
    gloam::LogCapture log;
    // Without a file path the reports are kept in memory only.
    AnalyticsSdk sdk;
    sdk.ReportEvent("early");
    sdk.Activate(AnalyticsConfig::FromApiKey(""));
    EXPECT_FALSE(sdk.Activated());
    sdk.ReportEvent("still early");
    EXPECT_TRUE(sdk.Recorded().empty());
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "activation refused: the API key is empty"), 1);
    // Two reports were dropped, one before and one after the refused activation, yet the warning
    // appears once.
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "reports before activation are dropped"), 1) << "said once";
    sdk.Activate(AnalyticsConfig::FromApiKey("k"));
    sdk.ReportEvent("late");
    // A refused key does not block a later activation, and the dropped reports are not sent
    // afterwards.
    EXPECT_EQ(sdk.Recorded(), std::vector<std::string>{R"({"event":"late"})"});
}

}  // namespace
