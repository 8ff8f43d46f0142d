// The ad-mediation SDK stand-in: outcomes only as events of a later frame, loads and shows served
// or refused by its configuration, the open ad's own close on real time, the banner, and the key
// kept out of the log.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/ad_mediation_sdk.h"

namespace {

using gloam::AdMediationSdk;
using gloam::MediationAdInfo;
using gloam::MediationError;

// At this step the fixture's load delay of 0.1 s lasts five frames.
constexpr float kDt = 0.02f;

// An SDK driven the way the frame loop drives it, with every event written to a journal.
class MediationSdk : public ::testing::Test {
protected:
    MediationSdk() {
        // These delays only reach the SDK when InitAll passes the config on, so a test can still
        // change any field before that call.
        config.interstitial.loadDelay = 0.1f;
        config.rewardedVideo.loadDelay = 0.1f;
        config.banner.loadDelay = 0.1f;
        Reset();
    }

    // A new SDK with the journal listening to every event.
    void Reset() {
        // Replacing the SDK also drops the listeners of the old one, which is why they are all
        // added again below. The journal itself is not emptied here; Take does that.
        sdk.emplace();
        // Each helper takes a label and returns the listener that writes it. The listeners keep
        // only the label's pointer, so labels must be string literals, and they write through the
        // fixture, which outlives the SDK it owns.
        auto info = [this](const char* what) {
            return [this, what](const MediationAdInfo& i) { events.push_back(std::string(what) + " " + i.adUnit); };
        };
        auto error = [this](const char* what) {
            return [this, what](const MediationError& e) { events.push_back(std::string(what) + " " + std::to_string(e.code)); };
        };
        auto showError = [this](const char* what) {
            return [this, what](const MediationError& e, const MediationAdInfo& i) {
                events.push_back(std::string(what) + " " + std::to_string(e.code) + " " + i.adUnit);
            };
        };
        // No listener is added for a successful interstitial or rewarded load, so such a load
        // leaves no line in the journal. Tests see it through the ready flag or through a show
        // that works.
        auto& inter = sdk->interstitialEvents;
        inter.onAdLoadFailed.Add(error("inter load failed"));
        inter.onAdShowFailed.Add(showError("inter show failed"));
        inter.onAdOpened.Add(info("inter opened"));
        inter.onAdShowSucceeded.Add(info("inter succeeded"));
        inter.onAdClicked.Add(info("inter clicked"));
        inter.onAdClosed.Add(info("inter closed"));
        auto& rewarded = sdk->rewardedVideoEvents;
        rewarded.onAdLoadFailed.Add(error("rewarded load failed"));
        rewarded.onAdShowFailed.Add(showError("rewarded show failed"));
        rewarded.onAdOpened.Add(info("rewarded opened"));
        rewarded.onAdClicked.Add(info("rewarded clicked"));
        rewarded.onAdRewarded.Add(info("rewarded"));
        rewarded.onAdClosed.Add(info("rewarded closed"));
        auto& banner = sdk->bannerEvents;
        banner.onAdLoadFailed.Add(error("banner load failed"));
        banner.onAdLoaded.Add(info("banner loaded"));
        banner.onAdClicked.Add(info("banner clicked"));
        banner.onAdScreenDismissed.Add(info("banner dismissed"));
    }

    void InitAll() {
        // The configuration goes in first, then the key, then the three ad units, all through the
        // same Init call.
        sdk->Configure(config);
        for (const char* s : {"key-5772", AdMediationSdk::kBanner, AdMediationSdk::kRewardedVideo, AdMediationSdk::kInterstitial})
            sdk->Init(s);
    }
    // Step 1 delivers, `calls` stand for the game's frame, step 7 moves the SDK's clock on.
    template <class F>
    void Frame(F calls) {
        // Events are delivered here, before the game's calls. Whatever those calls or the Advance
        // below cause is therefore journaled in the next frame at the earliest, and tests add a
        // frame when they expect an event.
        sdk->SampleInput();
        calls();
        sdk->Advance(kDt, kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame([] {});
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Swapping empties the journal, so each check sees only the events since the previous
        // Take.
        out.swap(events);
        return out;
    }

    gloam::AdMediationConfig config;
    std::optional<AdMediationSdk> sdk;
    std::vector<std::string> events;
};

TEST_F(MediationSdk, AShownAdReportsInLaterFramesAndClosesItselfOnRealTime) {
    config.interstitial.showSeconds = 1.0f;
    InitAll();
    Frame([&] { sdk->LoadInterstitial(); });
    // One frame has passed, 0.02 s of the 0.1 s delay.
    EXPECT_FALSE(sdk->IsInterstitialReady());
    Frames(5);  // 0.1 s
    ASSERT_TRUE(sdk->IsInterstitialReady());
    Frame([&] {
        sdk->ShowInterstitial();
        EXPECT_TRUE(events.empty()) << "nothing is raised from inside the call";
    });
    EXPECT_TRUE(Take().empty()) << "nor later in the same frame";
    EXPECT_FALSE(sdk->IsInterstitialReady()) << "the shown ad is used up";
    // The show was requested in the previous frame; this frame's SampleInput delivers its two
    // events.
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"inter opened INTERSTITIAL", "inter succeeded INTERSTITIAL"}));
    ASSERT_TRUE(sdk->Open().has_value());
    Frames(47);  // the frame of the show and 48 more: 0.98 s
    EXPECT_TRUE(Take().empty());
    ASSERT_TRUE(sdk->Open().has_value());
    // 49 frames have used 0.98 s of the 1 s. The tolerance takes up the rounding of the summed
    // float steps.
    EXPECT_NEAR(sdk->Open()->secondsLeft, 0.02, 1e-4);
    // The fiftieth frame completes the second and the ad goes away in Advance, after this frame's
    // delivery. The close event therefore needs one more frame, as the next checks show.
    Frames(1);
    EXPECT_FALSE(sdk->Open().has_value());
    EXPECT_TRUE(Take().empty());
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"inter closed INTERSTITIAL"}));
}

TEST_F(MediationSdk, LoadsAndShowsThatCannotBeServedFailWithTheirCodes) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*setUp)(gloam::AdMediationConfig&);
        bool init;
        std::vector<std::string> events;
    };
    // A load that fails leaves nothing to show, so the first two cases end with 509 as well. In
    // the third the load succeeds without a journal line, and only the show reports its configured
    // code.
    const Case cases[] = {
        {"before the key and the ad units", [](gloam::AdMediationConfig&) {}, false,
         {"inter load failed 508", "inter show failed 509 INTERSTITIAL"}},
        {"no fill", [](gloam::AdMediationConfig& c) { c.interstitial.fill = 0.0f; c.interstitial.loadErrorCode = 606; }, true,
         {"inter load failed 606", "inter show failed 509 INTERSTITIAL"}},
        {"a show that fails", [](gloam::AdMediationConfig& c) { c.interstitial.showFails = true; c.interstitial.showErrorCode = 777; }, true,
         {"inter show failed 777 INTERSTITIAL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case set, and the fixture's 0.1 s delays with it. With no
        // delay, the load is settled by the time of the show in the next frame.
        config = {};
        config.interstitial.loadDelay = 0.0f;
        c.setUp(config);
        Reset();
        // The case without Init still gets its configuration, so its failures come from the
        // missing key and ad units alone.
        sdk->Configure(config);
        if (c.init) InitAll();
        Frame([&] { sdk->LoadInterstitial(); });
        Frame([&] { sdk->ShowInterstitial(); });
        // The first of these frames delivers the result of the show; the second would reveal an
        // event too many.
        Frames(2);
        EXPECT_EQ(Take(), c.events);
        EXPECT_FALSE(sdk->IsInterstitialReady());
        EXPECT_FALSE(sdk->Open().has_value());
    }
}

TEST_F(MediationSdk, ARewardedVideoRewardsBeforeItClosesAndCountsItsRevenue) {
    config.rewardedVideo.loadDelay = 0.0f;
    config.rewardedVideo.showSeconds = 0.4f;
    config.rewardedVideo.clicked = true;
    config.rewardedVideo.revenue = 0.25;
    config.interstitial.loadDelay = 0.0f;
    InitAll();
    std::vector<MediationAdInfo> infos;
    // A second listener beside the journal's, because the journal keeps only the ad unit and the
    // revenue fields are needed below.
    sdk->rewardedVideoEvents.onAdRewarded.Add([&](const MediationAdInfo& i) { infos.push_back(i); });
    // Two rounds show what adds up and what does not: revenue stays 0.25 per ad, lifetime revenue
    // grows to 0.25 + 0.25 = 0.5, and the auction id changes.
    for (int round = 0; round < 2; ++round) {
        Frame([&] { sdk->LoadRewardedVideo(); sdk->LoadInterstitial(); });
        Frame([&] { sdk->ShowRewardedVideo(); });
        // The rewarded video is still open, so this show is refused with 510 although its ad was
        // loaded. Its failure comes after the opened event, which was delivered at the start of
        // this frame.
        Frame([&] { sdk->ShowInterstitial(); });
        // 0.4 s is 20 frames; 25 leave room for the close event to be delivered within the round.
        Frames(25);
        EXPECT_EQ(Take(), (std::vector<std::string>{"rewarded opened REWARDED_VIDEO", "inter show failed 510 INTERSTITIAL",
                                                    "rewarded clicked REWARDED_VIDEO", "rewarded REWARDED_VIDEO",
                                                    "rewarded closed REWARDED_VIDEO"}));
    }
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[1].revenue, 0.25);
    EXPECT_EQ(infos[1].lifetimeRevenue, 0.5);
    EXPECT_EQ(infos[1].adNetwork, "gloam-local");
    EXPECT_NE(infos[0].auctionId, infos[1].auctionId);
}

TEST_F(MediationSdk, ABannerLoadsIsDisplayedAndIsGoneAfterItsClick) {
    config.banner.clicked = true;
    config.banner.showSeconds = 0.2f;
    InitAll();
    Frame([&] { sdk->LoadBanner(gloam::BannerSize::SMART, gloam::BannerPosition::TOP); });
    // The 0.1 s delay takes five frames, counting the one that asked for the load; the rest
    // deliver the loaded event.
    Frames(6);
    EXPECT_EQ(Take(), (std::vector<std::string>{"banner loaded BANNER"}));
    EXPECT_FALSE(sdk->BannerDisplayed()) << "a loaded banner waits to be displayed";
    Frame([&] { sdk->DisplayBanner(); });
    EXPECT_TRUE(sdk->BannerDisplayed());
    EXPECT_EQ(sdk->BannerAt(), gloam::BannerPosition::TOP);
    // 0.2 s is ten frames, and the events of the last one need a further frame to arrive.
    Frames(11);
    EXPECT_EQ(Take(), (std::vector<std::string>{"banner clicked BANNER", "banner dismissed BANNER"}));
    EXPECT_FALSE(sdk->BannerDisplayed());
    Frame([&] { sdk->DisplayBanner(); });
    EXPECT_FALSE(sdk->BannerDisplayed()) << "a clicked banner is not shown again without a new load";
}

TEST_F(MediationSdk, ThePausedApplicationHoldsTheOpenAd) {
    config.interstitial.loadDelay = 0.0f;
    config.interstitial.showSeconds = 0.1f;
    InitAll();
    Frame([&] { sdk->LoadInterstitial(); });
    Frame([&] { sdk->ShowInterstitial(); });
    sdk->OnApplicationPause(true);
    // 50 frames are 1 s, ten times the ad's length, so the ad can only still be open if its clock
    // stands still during the pause.
    Frames(50);
    EXPECT_TRUE(sdk->Open().has_value());
    sdk->OnApplicationPause(false);
    // The frame of the show used 0.02 s of the 0.1 s. Four more frames finish the ad, and the
    // others leave time to deliver its close.
    Frames(7);
    EXPECT_FALSE(sdk->Open().has_value());
    EXPECT_EQ(Take().back(), "inter closed INTERSTITIAL");
}

TEST_F(MediationSdk, TheViewerMayCloseOrClickTheOpenAd) {
    config.interstitial.loadDelay = 0.0f;
    // Far longer than the few frames run here, so the close can only come from CloseOpenAd.
    config.interstitial.showSeconds = 30.0f;
    InitAll();
    Frame([&] { sdk->LoadInterstitial(); });
    Frame([&] { sdk->ShowInterstitial(); });
    // Two clicks on the same ad must give a single clicked event.
    Frame([&] { sdk->ClickOpenAd(); sdk->ClickOpenAd(); });
    Frame([&] { sdk->CloseOpenAd(); });
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"inter opened INTERSTITIAL", "inter succeeded INTERSTITIAL",
                                                "inter clicked INTERSTITIAL", "inter closed INTERSTITIAL"}));
}

TEST_F(MediationSdk, TheApplicationKeyIsNeverLogged) {
    // Capturing starts before the first Init, so the lines written while the real key is accepted
    // are searched too.
    gloam::LogCapture log;
    sdk->ValidateIntegration();
    InitAll();
    sdk->Init("key-other");
    sdk->Init("");
    // Two further Init calls follow the accepted key, one with another key and one empty, and
    // exactly one such warning may result.
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "ad mediation: a second application key ignored"), 1);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("key-5772"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("key-other"), std::string::npos) << line.text;
    }
}

}  // namespace
