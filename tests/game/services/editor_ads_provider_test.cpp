// The simulated ads provider: the interstitial cooldown on game time, ads that succeed at once with
// their channels and ad events in order, the sticky switch's log lines and the smart-ad chain.

#include "game/framework/Modules/Scriptable/event_channels.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"
#include "game/services/editor_ads_provider.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using namespace CorvaneFramework;

// Builds a simulated ads provider from content and compares the exact order of what each call
// causes. Listeners on the six channels write "raised" lines into the same journal that receives
// the "ad" lines, so one comparison covers both kinds and how they interleave. Take returns the
// journal and empties it, so each check sees only what happened since the previous one. Time moves
// only through Step, in frames of 0.02 s, which makes the one-second cooldown exactly 50 frames.
class EditorAds : public GameTest {
protected:
    // `settings` are more fields of the provider, each with a leading comma.
    EditorAdsProvider& Provider(const std::string& settings = "") {
        // The provider refers to its variables and channels by asset name, so these names must
        // match the assets written below.
        Asset("Ads", R"({"type": "EditorAdsProvider", "fields": {
            "IsStickyDisabled": "Sticky", "IsInterDisabled": "NoInter", "InterCooldown": 1,
            "OnInterRequested": "InterRequested", "OnInterShowed": "InterShowed", "OnInterFailed": "InterFailed",
            "OnRewardedRequested": "RewardedRequested", "OnRewardedShowed": "RewardedShowed",
            "OnRewardedFailed": "RewardedFailed")" + settings + "}}");
        Asset("Sticky", R"({"type": "BoolVariable"})");
        Asset("NoInter", R"({"type": "BoolVariable"})");
        for (const char* c : {"InterRequested", "InterShowed", "InterFailed", "RewardedRequested", "RewardedShowed",
                              "RewardedFailed"})
            Asset(c, R"({"type": "VoidEventChannel"})");
        Start();
        for (const char* c : {"InterRequested", "InterShowed", "InterFailed", "RewardedRequested", "RewardedShowed",
                              "RewardedFailed"})
            Load<VoidEventChannel>(c).AddListener([name = std::string(c)] { Journal().push_back("raised " + name); });
        // Drops whatever start-up left in the journal, so a test begins with an empty one.
        Take();
        return Load<EditorAdsProvider>("Ads");
    }
};

TEST_F(EditorAds, InterstitialsWaitForTheCooldownOnGameTime) {
    EditorAdsProvider& ads = Provider();
    // The cooldown already runs from start-up: neither the request nor the show leaves a line,
    // although no interstitial has been shown yet.
    ads.RequestInter("A");
    ads.ShowInter("A");
    Step(49);  // 0.98 s
    ads.ShowInter("A");
    EXPECT_TRUE(Take().empty());
    gloam::Time::SetTimeScale(0.0f);
    // These 100 frames would be 2 s of unscaled time, twice the cooldown, so a provider counting
    // real time would show the ad here.
    Step(100);
    ads.ShowInter("A");
    EXPECT_TRUE(Take().empty()) << "the cooldown holds while the game is paused";
    gloam::Time::SetTimeScale(1.0f);
    // The fiftieth frame at normal speed completes the cooldown: 49 + 1 frames of 0.02 s make 1 s,
    // the paused ones adding nothing.
    Step(1);
    ads.RequestInter("A");
    ads.ShowInter("");
    EXPECT_EQ(Take(), (std::vector<std::string>{"raised InterRequested", "ad INTERSTITIAL REQUESTED EDITOR A",
                                                "raised InterShowed", "ad INTERSTITIAL SHOWED EDITOR INTER"}));
    ads.ShowInter("B");
    EXPECT_TRUE(Take().empty()) << "each interstitial starts the cooldown again";
}

TEST_F(EditorAds, ASwitchedOffInterstitialShowsNothing) {
    EditorAdsProvider& ads = Provider();
    Load<BoolVariable>("NoInter").SetValue(true);
    // 60 frames are 1.2 s, past the cooldown, so only the switch can be holding the request and
    // the show back.
    Step(60);
    ads.RequestInter("A");
    ads.ShowInter("A");
    EXPECT_TRUE(Take().empty());
}

TEST_F(EditorAds, WithBothSwitchesItShowsOneInterstitialPerCooldown) {
    Provider(R"(, "RequestInterAfterCooldown": true, "ShowInterAfterRequest": true)");
    // Three cooldowns of 50 frames fit exactly. If a round took one frame more, the third would
    // come at frame 153 and only two would be journaled.
    Step(150);  // 3 s
    const std::vector<std::string> one = {"raised InterRequested", "ad INTERSTITIAL REQUESTED EDITOR COOLDOWN",
                                          "raised InterShowed", "ad INTERSTITIAL SHOWED EDITOR INTER"};
    std::vector<std::string> three;
    for (int i = 0; i < 3; ++i) three.insert(three.end(), one.begin(), one.end());
    EXPECT_EQ(Take(), three);
}

TEST_F(EditorAds, ARewardedAdSucceedsOnceWithItsEventsInOrder) {
    EditorAdsProvider& ads = Provider();
    int successes = 0, failures = 0;
    // No frame has passed since start-up, so this also shows that a rewarded ad does not wait for
    // the interstitial cooldown. The success callback writes to the journal to fix its place:
    // after the ad's showed event and before the showed channel is raised.
    ads.ShowRewarded("Battery", [&] {
        ++successes;
        Journal().push_back("success");
    }, [&] { ++failures; });
    EXPECT_EQ(Take(), (std::vector<std::string>{"raised RewardedRequested", "ad REWARDED REQUESTED EDITOR Battery",
                                                "ad REWARDED SHOWED EDITOR Battery", "success",
                                                "raised RewardedShowed"}));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(ads.isRewardedShowing);
    ads.ShowRewarded("Again", {}, {});  // empty callbacks are fine
    // The count stays at 1, so the callback of the first ad is not kept and called again for the
    // second.
    EXPECT_EQ(successes, 1);
}

TEST_F(EditorAds, TheStickySwitchLogsOneLinePerChange) {
    Asset("Sticky", R"({"type": "BoolVariable"})");
    Provider();
    EXPECT_EQ(log.Count(gloam::LogLevel::Info, "[ADS] Sticky enabled"), 1) << "once at start-up";
    auto& sticky = Load<BoolVariable>("Sticky");
    // The variable means disabled, so true logs "Sticky disabled". Setting true a second time
    // changes nothing and must add no line, which leaves one disabled line and two enabled ones,
    // the start-up line included.
    sticky.SetValue(true);
    sticky.SetValue(true);
    sticky.SetValue(false);
    EXPECT_EQ(log.Count(gloam::LogLevel::Info, "[ADS] Sticky disabled"), 1);
    EXPECT_EQ(log.Count(gloam::LogLevel::Info, "[ADS] Sticky enabled"), 2);
}

TEST_F(EditorAds, SmartAdsWalkTheChainWhenAnAdStarts) {
    // The authored index 2 points at the last entry, so a provider that kept it would start on the
    // banner instead of the interstitial.
    EditorAdsProvider& ads = Provider(R"(, "SmartAdChain": ["INTERSTITIAL", "REWARDED", "BANNER"], "currentSmartIndex": 2)");
    EXPECT_EQ(ads.currentSmartIndex, 0) << "the chain starts over when the asset is loaded";
    ads.ShowSmart("LEVEL_START_Crypt");
    EXPECT_TRUE(Take().empty()) << "the cooldown holds the interstitial";
    EXPECT_EQ(ads.currentSmartIndex, 0);
    Step(50);
    // Index 0 shows the interstitial and moves to 1; the next call, in the same frame, shows the
    // rewarded ad and moves to 2. The cooldown that the interstitial has just restarted does not
    // hold the rewarded ad. On this path the interstitial's request is logged without its
    // requested channel being raised.
    ads.ShowSmart("LEVEL_START_Crypt");
    ads.ShowSmart("LEVEL_QUIT_Crypt");
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "ad INTERSTITIAL REQUESTED EDITOR LEVEL_START_Crypt", "raised InterShowed",
                          "ad INTERSTITIAL SHOWED EDITOR INTER", "raised RewardedRequested",
                          "ad REWARDED REQUESTED EDITOR LEVEL_QUIT_Crypt", "ad REWARDED SHOWED EDITOR LEVEL_QUIT_Crypt",
                          "raised RewardedShowed"}));
    EXPECT_EQ(ads.currentSmartIndex, 2);
    ads.ShowSmart("LEVEL_START_Crypt");
    ads.ShowSmart("LEVEL_START_Crypt");
    EXPECT_TRUE(Take().empty()) << "a banner entry shows nothing and stays put";
    EXPECT_EQ(ads.currentSmartIndex, 2);
}

}  // namespace
}  // namespace game_test
