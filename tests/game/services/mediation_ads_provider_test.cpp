// The mediation ads provider over the SDK stand-in: the smart-ad chain over a run of requests, the
// game frozen exactly while an ad is open, failed shows and loads, rewarded callbacks, the switches
// that keep interstitials off, the banner's events and the secret application key.

#include <nlohmann/json.hpp>

#include "engine/assets/dump.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/ad_mediation_sdk.h"
#include "game/framework/Modules/Scriptable/event_channels.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"
#include "game/services/mediation_ads_provider.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using namespace CorvaneFramework;
using Strings = std::vector<std::string>;

class MediationAds : public GameTest {
protected:
    // `provider` and `sdk` are more fields of the provider and of the SDK's settings, each with a
    // leading comma; a unit named in `sdk` replaces the one here. Loads take 0.1 s, ads stay open 1 s.
    MediationAdsProvider& Provider(const std::string& provider = "", const std::string& sdk = "") {
        // The extra fields are spliced in before the closing braces, which is why they bring their
        // own leading comma.
        Asset("Ads", R"({"type": "MediationAdsProvider", "fields": {
            "appKey": "mk-1618-secret", "sdkSettings": "Sdk", "IsInterDisabled": "NoInter",
            "OnInterRequested": "InterRequested")" + provider + "}}");
        // An override replaces its unit as a whole: one that leaves out showSeconds does not
        // inherit the 1 written here.
        Asset("Sdk", R"({"type": "AdMediationSettings", "fields": {
            "interstitial": {"loadDelay": 0.1, "showSeconds": 1},
            "rewardedVideo": {"loadDelay": 0.1, "showSeconds": 1})" + sdk + "}}");
        Asset("NoInter", R"({"type": "BoolVariable"})");
        Asset("InterRequested", R"({"type": "VoidEventChannel"})");
        Start();
        // Turns a raised event into a journal line, so that it can be compared in order with the
        // ad reports.
        Load<VoidEventChannel>("InterRequested").AddListener([] { Journal().push_back("raised InterRequested"); });
        // Drops whatever start-up wrote to the journal.
        Take();
        return Load<MediationAdsProvider>("Ads");
    }
    gloam::AdMediationSdk& Sdk() { return *World().GetSystem<gloam::AdMediationSdk>(); }

    // The journal's ad reports, short: "ad_event ACTION adUnit placementId" (placement "-" when the
    // event has none), "add_error_event ACTION adType code, N keys"; other lines as they are.
    static Strings AdSteps() {
        Strings out;
        for (const std::string& line : Take()) {
            // Both "design " and "raised " are seven characters long, so the name starts at index
            // 7. "raised InterRequested" has no further space, so find gives npos and the name
            // runs to the end of the line.
            const auto space = line.find(' ', 7);
            // A start equal to the length is allowed, so the seven-letter lines "success" and
            // "failure" give an empty name and pass through unchanged. A shorter journal line
            // would throw std::out_of_range.
            const std::string name = line.substr(7, space - 7);
            if (line.rfind("design ", 0) != 0 || (name != "ad_event" && name != "add_error_event")) {
                out.push_back(line);
                continue;
            }
            const auto p = nlohmann::json::parse(line.substr(space + 1));
            const std::string action = p["action"];
            if (name == "ad_event") {
                out.push_back(name + " " + action + " " + p["adUnit"].get<std::string>() + " " +
                              (p.contains("placementId") ? p["placementId"].get<std::string>() : "-"));
            } else {
                // The key count tells whether the ad's information came along: action, errorCode
                // and adType make 3, and the 12 ad fields bring it to 15.
                out.push_back(name + " " + action + " " + p["adType"].get<std::string>() + " " +
                              std::to_string(p["errorCode"].get<int>()) + ", " + std::to_string(p.size()) + " keys");
            }
        }
        return out;
    }
};

// A request that finds nothing loaded leaves the chain where it is. Over the five requests the
// index runs 0, 1, 1, 0, 1: the third finds no rewarded video and stays at 1, the fourth shows it
// and wraps round to 0.
TEST_F(MediationAds, TheSmartChainMovesOnOnlyWhenAnAdStarts) {
    MediationAdsProvider& ads = Provider(R"(, "SmartAdChain": ["INTERSTITIAL", "REWARDED"])");
    // Each request, then the frames run before the next one (an ad stays open for 50 frames).
    struct Request {
        const char* placement;
        int framesAfter;
        std::int32_t index;  ///< the chain position after the request
        Strings steps;        ///< ad reports in the frames after it
    };
    const Request requests[] = {
        {"LEVEL_START_A", 10, 0, {}},  // nothing loaded yet: a load, and the entry is kept
        {"LEVEL_QUIT_A", 60, 1, {"ad_event SHOWED INTERSTITIAL LEVEL_QUIT_A"}},
        {"LEVEL_START_B", 10, 1, {}},  // no rewarded video yet
        {"LEVEL_START_B", 60, 0, {"ad_event SHOWED REWARDED_VIDEO LEVEL_START_B"}},
        {"LEVEL_QUIT_B", 60, 1, {"ad_event SHOWED INTERSTITIAL LEVEL_QUIT_B"}},  // loaded again after the close
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(r.placement);
        ads.ShowSmart(r.placement);
        // Read before a frame has passed: the position moves inside ShowSmart, not when the ad
        // closes.
        EXPECT_EQ(ads.currentSmartIndex, r.index);
        Step(r.framesAfter);
        EXPECT_EQ(AdSteps(), r.steps);
        EXPECT_FALSE(ads.isInterShowing || ads.isRewardedShowing);
    }
}

TEST_F(MediationAds, TheGameIsFrozenExactlyWhileAnAdIsOpen) {
    MediationAdsProvider& ads = Provider(R"(, "SmartAdChain": ["INTERSTITIAL"])");
    ads.ShowSmart("LEVEL_START_A");
    // At 50 frames a second the load of 0.1 s takes about 5 frames, so 10 are enough.
    Step(10);
    ads.ShowSmart("LEVEL_START_A");
    int frozenFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        const bool frozen = gloam::Time::TimeScale() == 0.0f;
        EXPECT_EQ(frozen, ads.isInterShowing) << "frame " << frame;
        EXPECT_EQ(gloam::AudioListener::Paused(), ads.isInterShowing) << "frame " << frame;
        frozenFrames += frozen;
    }
    // The ad's clock must not follow the time scale: at scale 0 it would stand still and the ad
    // would stay open to the last frame.
    EXPECT_NEAR(frozenFrames, 50, 1) << "open for its second of real time, though game time stood still";
    EXPECT_EQ(gloam::Time::TimeScale(), 1.0f);
    EXPECT_EQ(AdSteps(), Strings{"ad_event SHOWED INTERSTITIAL LEVEL_START_A"});
}

TEST_F(MediationAds, WhileAnInterstitialIsOpenNoOtherIsAskedFor) {
    MediationAdsProvider& ads = Provider(R"(, "SmartAdChain": ["INTERSTITIAL"])");
    ads.ShowInter("A");
    Step(10);
    ads.ShowInter("A");
    Step(2);
    // Without an open ad the two calls below would prove nothing, so the test stops here.
    ASSERT_TRUE(ads.isInterShowing);
    ads.RequestInter("B");
    ads.ShowSmart("C");
    Step(60);
    EXPECT_EQ(ads.currentSmartIndex, 0) << "the chain stays on the interstitial";
    EXPECT_EQ(ads._interID, "A");
    // A request that got through would add a "raised InterRequested" line, and a second show would
    // add a report of its own.
    EXPECT_EQ(AdSteps(), Strings{"ad_event SHOWED INTERSTITIAL A"}) << "no request raised, no show failed";
}

TEST_F(MediationAds, AnInterstitialThatFailsToShowReleasesTheGameAndLoadsTheNext) {
    // With no load delay two frames are enough to have an ad ready, and its replacement is ready
    // within the frame that handles the failure.
    MediationAdsProvider& ads = Provider("", R"(, "interstitial": {"loadDelay": 0, "showFails": true, "showErrorCode": 520})");
    ads.ShowInter("A");
    Step(2);
    gloam::Time::SetTimeScale(0.0f);  // the pause menu was open
    ads.ShowInter("A");
    EXPECT_FALSE(Sdk().IsInterstitialReady()) << "the failed ad is used up";
    Step(1);
    // The release sets the scale to 1; it does not restore the 0 that was in force before the
    // show.
    EXPECT_EQ(gloam::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(ads.isInterShowing);
    EXPECT_EQ(AdSteps(), Strings{"add_error_event SHOW_FAILED INTERSTITIAL 520, 15 keys"});
    EXPECT_TRUE(Sdk().IsInterstitialReady()) << "the next interstitial was loaded at once";
}

TEST_F(MediationAds, FailedLoadsAreReportedWithoutTheAdsInformation) {
    MediationAdsProvider& ads = Provider("", R"(, "interstitial": {"fill": 0, "loadDelay": 0.1, "loadErrorCode": 509},
        "rewardedVideo": {"fill": 0, "loadDelay": 0.1, "loadErrorCode": 606})");
    ads.ShowInter("A");
    ads.ShowRewarded("B", {}, {});
    Step(10);
    EXPECT_EQ(AdSteps(), (Strings{"add_error_event LOAD_FAILED INTERSTITIAL 509, 3 keys",
                                  "add_error_event LOAD_FAILED REWARDED 606, 3 keys"}));
    // 50 frames are a second, ten times the load delay, so a retry that failed as well would have
    // left a line.
    Step(50);
    EXPECT_TRUE(Take().empty()) << "a failed load is not retried on a timer";
}

// Each round passes the same callbacks twice, first to load and then to show, and expects one call
// in all: those given with the loading request are not called as well.
TEST_F(MediationAds, ARewardedAdCallsItsSuccessOrItsFailureOnce) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "watched");
        MediationAdsProvider& ads = Provider("", fails ? R"(, "rewardedVideo": {"loadDelay": 0, "showFails": true, "showErrorCode": 7})"
                                                       : R"(, "rewardedVideo": {"loadDelay": 0, "showSeconds": 0.5})");
        int successes = 0, failures = 0;
        auto success = [&] { ++successes; Journal().push_back("success"); };
        auto failure = [&] { ++failures; Journal().push_back("failure"); };
        ads.ShowRewarded("Battery", success, failure);
        Step(2);
        EXPECT_EQ(successes + failures, 0) << "only a load was asked for";
        ads.ShowRewarded("Battery", success, failure);
        // The watched video lasts 0.5 s, or 25 frames, so 40 run past its close.
        Step(40);
        if (fails) {
            EXPECT_EQ(AdSteps(), (Strings{"add_error_event SHOW_FAILED REWARDED 7, 15 keys", "failure"}));
            EXPECT_EQ(failures, 1);
        } else {
            EXPECT_EQ(AdSteps(), (Strings{"ad_event SHOWED REWARDED_VIDEO Battery", "success"}));
            EXPECT_EQ(successes, 1);
        }
        EXPECT_EQ(successes + failures, 1);
        EXPECT_FALSE(ads.isRewardedShowing);
        EXPECT_EQ(gloam::Time::TimeScale(), 1.0f);
        // Ends this world so that the next round starts afresh. The callbacks hold this round's
        // locals by reference, so the provider has to go while those still exist.
        runtime.reset();
    }
}

TEST_F(MediationAds, SwitchedOffInterstitialsAndBannerEntriesShowNothing) {
    struct Case {
        const char* name;
        const char* chain;
        bool interDisabled;
    };
    for (const Case& c : {Case{"interstitials off", R"(["INTERSTITIAL", "REWARDED"])", true},
                          Case{"a banner entry", R"(["BANNER", "INTERSTITIAL"])", false}}) {
        SCOPED_TRACE(c.name);
        MediationAdsProvider& ads = Provider(std::string(R"(, "SmartAdChain": )") + c.chain);
        Load<BoolVariable>("NoInter").SetValue(c.interDisabled);
        for (int i = 0; i < 3; ++i) {
            ads.ShowSmart("LEVEL_START_A");
            ads.RequestInter("A");
            Step(60);
        }
        EXPECT_EQ(ads.currentSmartIndex, 0);
        // RequestInter raises its event without loading anything, so no ad is ready in the banner
        // case either.
        EXPECT_FALSE(Sdk().IsInterstitialReady()) << "not even a load";
        // Three lines for three rounds mean that RequestInter raised one each time and ShowSmart,
        // held at the banner entry, none.
        const Strings steps = AdSteps();
        if (c.interDisabled) EXPECT_TRUE(steps.empty());
        else EXPECT_EQ(steps, Strings(3, "raised InterRequested")) << "a direct request still counts";
        runtime.reset();
    }
}

TEST_F(MediationAds, TheBannerIsDisplayedWhenLoadedAndAskedForAgainAfterItsScreen) {
    Provider("", R"(, "banner": {"loadDelay": 0.1, "showSeconds": 0.2, "clicked": true})");
    // Asked for at the bottom, so that TOP further down can only come from the provider's own
    // request.
    Sdk().LoadBanner(gloam::BannerSize::LARGE, gloam::BannerPosition::BOTTOM);
    Step(8);
    EXPECT_TRUE(Sdk().BannerDisplayed()) << "the loaded banner is displayed";
    // The clicked banner's screen lasts 0.2 s, or 10 frames, so it has been dismissed after 12.
    Step(12);
    EXPECT_EQ(AdSteps(), Strings{"ad_event CLICKED BANNER -"});
    EXPECT_EQ(Sdk().BannerAt(), gloam::BannerPosition::TOP) << "the dismissed screen asks for a banner at the top";
    Step(8);
    EXPECT_TRUE(Sdk().BannerDisplayed());
}

TEST_F(MediationAds, ABannerThatFailsToLoadIsReported) {
    Provider("", R"(, "banner": {"fill": 0, "loadDelay": 0.1, "loadErrorCode": 509})");
    Sdk().LoadBanner(gloam::BannerSize::SMART, gloam::BannerPosition::TOP);
    Step(10);
    EXPECT_EQ(AdSteps(), Strings{"add_error_event LOAD_FAILED BANNER 509, 3 keys"});
}

TEST_F(MediationAds, TheApplicationKeyGoesToTheSdkOnlyAndPausesAreForwarded) {
    MediationAdsProvider& ads = Provider(R"(, "SmartAdChain": ["INTERSTITIAL"])");
    ads.ShowInter("A");
    Step(10);
    EXPECT_TRUE(Sdk().IsInterstitialReady()) << "the key and the ad units were given at Init";
    ads.ShowInter("A");
    Step(2);
    World().SendApplicationPause(true);
    // 100 frames are 2 s, twice the ad's second, so the ad's clock has to stop during the pause.
    // After the resume 60 frames cover whatever was left of it.
    Step(100);
    EXPECT_TRUE(ads.isInterShowing) << "the paused application holds the ad";
    World().SendApplicationPause(false);
    Step(60);
    EXPECT_FALSE(ads.isInterShowing);
    // The dump keeps the field and masks its value. The text searches that follow would also find
    // the key under another field or in a log line.
    EXPECT_EQ(content_test::DumpedAsset(gloam::DumpWorld(World()), "Ads")["fields"]["appKey"], "<secret>");
    EXPECT_EQ(gloam::DumpWorld(World()).dump().find("mk-1618-secret"), std::string::npos);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("mk-1618-secret"), std::string::npos) << line.text;
}

}  // namespace
}  // namespace game_test
