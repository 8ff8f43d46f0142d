// The service holder: start-up from the configuration, its stand-ins for a broken configuration,
// pause forwarding, survival across scene loads, and the level-start handler.

#include "engine/platform/analytics_sdk.h"
#include "game/framework/Modules/Scriptable/event_channels.h"
#include "game/framework/game_configuration.h"
#include "game/framework/level_load_handler.h"
#include "game/services/editor_save_provider.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using CorvaneFramework::GlobalData;

// A level reduced to its start handler, so the handler is the only component that can add to the
// journal when the scene starts.
constexpr const char* kLevel = R"({"objects": [
    {"id": "h", "name": "Handler", "components": [{"type": "LevelLoadHandler"}]}
]})";

using GlobalDataTest = GameTest;

// Compares the whole journal, so both the order of the two initialisations and the absence of
// anything else are checked.
TEST_F(GlobalDataTest, StartUpMakesOneLastingHolderAndStartsAnalyticsThenAds) {
    Start();
    GlobalData* holder = GlobalData::Instance();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Owner().Name(), "");
    EXPECT_TRUE(holder->Owner().Persistent());
    EXPECT_EQ(Take(), (std::vector<std::string>{"init analytics", "init ads"}));
    // The holder's providers are the configured assets themselves.
    auto& config = Load<CorvaneFramework::GameConfiguration>("GAME_CONFIG");
    // These compare addresses, so a holder that kept copies of the providers would fail even with
    // equal contents.
    EXPECT_EQ(holder->AnalyticProvider.Get(), config.AnalyticProvider());
    EXPECT_EQ(holder->AdsProvider.Get(), config.AdsProvider());
    EXPECT_EQ(holder->SaveProvider.Get(), config.SaveProvider());
    EXPECT_EQ(&GlobalData::Saves(), config.SaveProvider());
    EXPECT_EQ(log.Count(gloam::LogLevel::Error), 0);
}

// The scene's name appears in both entries: as the level in the report and as the end of the ad's
// placement.
TEST_F(GlobalDataTest, ALevelReportsItsLoadThenAsksForTheStartAd) {
    Scene("Crypt", kLevel);
    Start();
    // Drops the start-up entries, leaving just what the level adds.
    Take();
    ASSERT_TRUE(runtime->LoadScene("Crypt"));
    Step();
    // Loading and the first frame together give exactly these two entries, with the report ahead
    // of the ad request.
    EXPECT_EQ(Take(), (std::vector<std::string>{R"(design load_level {"level_num":"Crypt"})", "smart LEVEL_START_Crypt"}));
    Step(3);
    EXPECT_TRUE(Take().empty()) << "only before the first frame";
}

// The sequence contains true twice in a row: a repeated state is passed on again and not filtered
// out as unchanged.
TEST_F(GlobalDataTest, PausesAreForwardedEachTime) {
    Start();
    Take();
    for (bool paused : {true, true, false, true, false}) World().SendApplicationPause(paused);
    EXPECT_EQ(Take(), (std::vector<std::string>{"pause true", "pause true", "pause false", "pause true", "pause false"}));
}

// Two loads replace the scene while the holder, a value stored before them and the save counter
// must all stay as they were.
TEST_F(GlobalDataTest, SceneLoadsLeaveTheHolderAndTheProvidersState) {
    Scene("Crypt", kLevel);
    Scene("Sewer", R"({"objects": []})");
    Start();
    GlobalData* holder = GlobalData::Instance();
    GlobalData::Saves().SetInt("keys", 2);
    auto& saves = Load<CorvaneFramework::EditorSaveProvider>("Saves");
    // The only save of the test. The count of 1 at the end shows that neither scene load saves on
    // its own.
    saves.Save();
    ASSERT_TRUE(runtime->LoadScene("Crypt"));
    Step();
    ASSERT_TRUE(runtime->LoadScene("Sewer"));
    Step();
    EXPECT_EQ(GlobalData::Instance(), holder);
    // Starts at a value other than the stored 2, so the lookup has to fill it in.
    std::int32_t keys = 0;
    EXPECT_TRUE(GlobalData::Saves().TryGetInt("keys", keys));
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(saves.SavesCount, 1);
}

// In all three cases the level must still load and run, and the calls made on the services
// afterwards must add no further error.
TEST_F(GlobalDataTest, ABrokenConfigurationIsReportedOnceAndEveryServiceStaysSafe) {
    struct Case {
        const char* name;
        const char* config;  ///< nullptr: no GAME_CONFIG at all
        const char* error;
        // True where the configuration still names its analytics provider, which then goes on
        // working beside the absent ones.
        bool analyticsKept;
    };
    // Two empty fields are joined into one message, so the expected count stays at one error for
    // each case however many providers are absent.
    const Case cases[] = {
        {"missing", nullptr, "assets/GAME_CONFIG.json: no such data asset; the services it leaves out do nothing",
         false},
        {"two empty fields", R"({"type": "GameConfiguration", "fields": {"analyticProvider": "Analytics"}})",
         "assets/GAME_CONFIG.json: GameConfiguration.adsProvider, GameConfiguration.saveProvider names no provider; "
         "the services it leaves out do nothing",
         true},
        {"wrong type", R"({"type": "EditorSaveProvider"})",
         "assets/GAME_CONFIG.json: the type EditorSaveProvider is not a GameConfiguration", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces or removes the configuration that would otherwise be there, including
        // the one the previous case wrote.
        if (c.config) Asset("GAME_CONFIG", c.config);
        else NoAsset("GAME_CONFIG");
        // The error count and the journal would otherwise still hold the entries of the case
        // before.
        log.Clear();
        Journal().clear();
        runtime.reset();
        Scene("Crypt", kLevel);
        Start();
        // The first count allows no other error, and the second checks that the single one has the
        // expected text.
        EXPECT_EQ(log.Count(gloam::LogLevel::Error), 1);
        EXPECT_EQ(log.Count(gloam::LogLevel::Error, c.error), 1);
        // Every later call is safe and the level still starts.
        ASSERT_TRUE(runtime->LoadScene("Crypt"));
        Step();
        // Called with empty callbacks and no ads provider configured in any case, so it must
        // neither call them nor write to the journal.
        GlobalData::Ads().ShowRewarded("x", {}, {});
        GlobalData::Saves().SetBool("seen", true);
        // Starts true on purpose: the failed lookup below has to set it to false, not just leave
        // it alone.
        bool seen = true;
        EXPECT_FALSE(GlobalData::Saves().TryGetBool("seen", seen));
        EXPECT_FALSE(seen);
        EXPECT_EQ(log.Count(gloam::LogLevel::Error), 1);
        // With analytics kept, the start-up and the level's report appear but no ad entries.
        // Without it the journal stays empty.
        const std::vector<std::string> expected =
            c.analyticsKept ? std::vector<std::string>{"init analytics", R"(design load_level {"level_num":"Crypt"})"}
                            : std::vector<std::string>{};
        EXPECT_EQ(Take(), expected);
    }
}

// The game's own configuration and the assets it names, with two of the ads provider's channels made
// one-time analytic channels and one of them already reported in the stored data. The channels are
// enabled while the configuration loads, before the holder has its save provider; the mark must
// still be found.
TEST_F(GlobalDataTest, TheConfiguredAdsProvidersOneTimeChannelsReportOnceAcrossRuns) {
    // Copied over the test's own assets. The three files written below must come after this, or
    // the copy would overwrite them.
    std::filesystem::copy(std::filesystem::path(GLOAM_SOURCE_CONTENT) / "assets", content.Path() / "assets",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const char* oneTime = R"({"type": "VoidEventChannel", "fields": {"analytic": true, "oneTime": true}})";
    Asset("OnInterShowed", oneTime);
    Asset("OnInterRequested", oneTime);
    // One channel is marked as reported from an earlier run and the other has no mark, so a single
    // start covers both outcomes.
    Asset("EditorSaveProvider", R"({"type": "EditorSaveProvider", "fields": {
        "saveData": {"boolSaveDict": {"OnInterShowed": true}}}})");
    Start();
    ASSERT_EQ(log.Count(gloam::LogLevel::Error), 0);
    auto& config = Load<CorvaneFramework::GameConfiguration>("GAME_CONFIG");
    // Confirms that the asset holding the prepared mark is the one the configuration really uses.
    // Otherwise the counts below would say nothing about stored marks.
    ASSERT_EQ(config.SaveProvider(), &Load<CorvaneFramework::EditorSaveProvider>("EditorSaveProvider"));
    ASSERT_EQ(&GlobalData::Ads(), config.AdsProvider());
    // Two raises of each channel: the marked one must give no report, and the other must report on
    // the first raise and be silent on the second.
    for (int i = 0; i < 2; ++i) {
        GlobalData::Ads().OnInterShowed->Invoke();
        GlobalData::Ads().OnInterRequested->Invoke();
    }
    // Read from the analytics system itself, because the configuration now in use is the game's
    // own.
    EXPECT_EQ(World().GetSystem<gloam::AnalyticsSdk>()->Recorded(),
              (std::vector<std::string>{R"({"event":"OnInterRequested"})"}));
    bool reported = false;
    EXPECT_TRUE(GlobalData::Saves().TryGetBool("OnInterRequested", reported) && reported);
}

// Uses no fixture, so no runtime has been started and the services are reached with no holder at
// all.
TEST(GlobalDataWithoutStartUp, ServicesDoNothingBeforeTheHolderExists) {
    // Clears what earlier tests in the same process may have left, so the check for a null
    // instance does not depend on test order.
    gloam::ResetGameStatics();
    EXPECT_EQ(GlobalData::Instance(), nullptr);
    GlobalData::Analytics().SendDesignEvent("start_game");
    GlobalData::Ads().ShowSmart("LEVEL_START_x");
    // Filled beforehand to show that a failed lookup empties the text.
    std::string text = "stale";
    EXPECT_FALSE(GlobalData::Saves().TryGetString("k", text));
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace game_test
