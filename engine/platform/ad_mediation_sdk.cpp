/*
 * Simulates ad mediation in-process: loads finish or fail after configured delays, ads run on the
 * object's own clock, and results reach the game through event callbacks. SampleInput counts
 * frames and delivers callbacks posted in earlier ones; Advance moves the clock, finishes due
 * loads, then steps the open ad and the banner. A unit goes from Empty to Loading to Ready, and
 * back to Empty when its load finds no ad or its ad is used up. Events are posted, not raised on
 * the spot, so game code does not get one from inside its own load or show call.
 */
#include "engine/platform/ad_mediation_sdk.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace gloam {

void AdUnitBehaviour::Describe(Schema& s) {
    s.Field("fill", fill, 0.0f, 1.0f);
    s.Field("loadDelay", loadDelay, 0.0f, 3600.0f);
    s.Field("loadErrorCode", loadErrorCode);
    s.Field("showFails", showFails);
    s.Field("showErrorCode", showErrorCode);
    s.Field("showSeconds", showSeconds, 0.0f, 3600.0f);
    s.Field("clicked", clicked);
    s.Field("revenue", revenue);
}

void AdMediationConfig::Describe(Schema& s) {
    s.Field("interstitial", interstitial);
    s.Field("rewardedVideo", rewardedVideo);
    s.Field("banner", banner);
    s.Field("adNetwork", adNetwork);
    s.Field("country", country);
}

AdMediationSdk* AdMediationSdk::Current() {
    World* world = World::CurrentOrNull();
    // Null when no world is current, so callers must check the result.
    return world ? world->GetSystem<AdMediationSdk>() : nullptr;
}

void AdMediationSdk::ValidateIntegration() {
    Log::Info("ad mediation: integration checked: the local stand-in, ads are simulated");
}

void AdMediationSdk::Init(const std::string& keyOrAdUnit) {
    // The argument is either a unit's name or the application key. Names are tried first, so a
    // string that matches a unit is not taken as the key.
    for (Unit* unit : {&interstitial_, &rewarded_, &banner_})
        if (keyOrAdUnit == unit->name) {
            unit->initialised = true;
            return;
        }
    if (keyOrAdUnit.empty()) {
        Log::Warning("ad mediation: initialisation with an empty application key ignored");
    } else if (hasKey_) {
        Log::Warning("ad mediation: a second application key ignored");
    } else {
        // Only the fact that a key came is kept, not its text.
        hasKey_ = true;
    }
}

void AdMediationSdk::OnApplicationPause(bool isPaused) { paused_ = isPaused; }

// The frame stamp holds the callback back: posted in frame 7, it runs when SampleInput has moved
// the count to 8.
void AdMediationSdk::Post(std::function<void()> deliver) { queue_.push_back({frame_, std::move(deliver)}); }

void AdMediationSdk::Deliver() {
    // Only what was posted before this frame; what the deliveries post waits for the next one.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& q : queue_) (q.frame < frame_ ? due : later).push_back(std::move(q));
    // The queue is replaced before any callback runs, since a callback may post again and change
    // queue_ during the loop.
    queue_ = std::move(later);
    for (Pending& q : due) q.deliver();
}

void AdMediationSdk::Advance(float /*dt*/, float unscaledDt) {
    // While paused the clock stands still, which freezes load delays, the open ad's remaining time
    // and the banner's wait together.
    if (!paused_) now_ += unscaledDt;
    FinishLoad(interstitial_, config_.interstitial, interstitialEvents.onAdLoadFailed, {});
    FinishLoad(rewarded_, config_.rewardedVideo, rewardedVideoEvents.onAdLoadFailed, {});
    // The banner alone passes a handler for success. Its info is made once here and kept, so a
    // later tap reports the same auction as the load; the full-screen units turn Ready without an
    // event.
    FinishLoad(banner_, config_.banner, bannerEvents.onAdLoadFailed, [this] {
        bannerInfo_ = Info(banner_, config_.banner, false);
        Post([this, info = bannerInfo_] { bannerEvents.onAdLoaded.Raise(info); });
    });
    AdvanceOpenAd();
    AdvanceBanner();
}

void AdMediationSdk::StartLoad(Unit& unit, const AdUnitBehaviour& behaviour,
                               const CallbackList<const MediationError&>& failed) {
    if (!CanLoad(unit)) {
        // The closure holds a reference to the callback list and runs in a later frame, so the
        // list must outlive it; callers pass the lists held in this object's event members.
        Post([&failed] { failed.Raise({kErrorNotInitialised, "the SDK is not initialised for this ad unit"}); });
        return;
    }
    // A request made while a load is running or an ad is ready is dropped without an event, and a
    // running load keeps its finish time.
    if (unit.state != UnitState::Empty) return;
    unit.state = UnitState::Loading;
    unit.loadDoneAt = now_ + behaviour.loadDelay;
}

void AdMediationSdk::FinishLoad(Unit& unit, const AdUnitBehaviour& behaviour,
                                const CallbackList<const MediationError&>& failed, const std::function<void()>& loaded) {
    // The epsilon lets a clock summed from many small steps count as due when rounding leaves it a
    // hair short.
    if (unit.state != UnitState::Loading || now_ + kTimeEpsilon < unit.loadDoneAt) return;
    // A fill of 1 skips the random draw; a fill of 0 fails every time, as no draw is below 0; 0.25
    // succeeds about one time in four.
    const bool filled =
        behaviour.fill >= 1.0f || std::uniform_real_distribution<float>(0.0f, 1.0f)(fillRandom_) < behaviour.fill;
    if (!filled) {
        unit.state = UnitState::Empty;
        Post([&failed, code = behaviour.loadErrorCode] { failed.Raise({code, "no ad to show"}); });
        return;
    }
    unit.state = UnitState::Ready;
    if (loaded) loaded();
}

void AdMediationSdk::LoadInterstitial() {
    StartLoad(interstitial_, config_.interstitial, interstitialEvents.onAdLoadFailed);
}

void AdMediationSdk::LoadRewardedVideo() {
    StartLoad(rewarded_, config_.rewardedVideo, rewardedVideoEvents.onAdLoadFailed);
}

void AdMediationSdk::ShowInterstitial() { Show(FullScreenKind::Interstitial); }

void AdMediationSdk::ShowRewardedVideo() { Show(FullScreenKind::RewardedVideo); }

MediationAdInfo AdMediationSdk::Info(const Unit& unit, const AdUnitBehaviour& behaviour, bool impression) {
    MediationAdInfo info;
    info.adUnit = unit.name;
    // Each call takes a new auction number, so an info that several events must share is stored
    // and copied, not made again.
    info.auctionId = "local-" + std::to_string(++auctions_);
    info.country = config_.country;
    info.ab = "A";
    info.segmentName = "";
    info.adNetwork = config_.adNetwork;
    info.instanceName = "local";
    info.instanceId = "0";
    if (impression) {
        // Only an ad that really opens is an impression. Two ads at 0.02 each report lifetime
        // totals of 0.02 and 0.04.
        lifetimeRevenue_ += behaviour.revenue;
        info.revenue = behaviour.revenue;
        info.lifetimeRevenue = lifetimeRevenue_;
    }
    info.precision = "ESTIMATED";
    return info;
}

void AdMediationSdk::Show(FullScreenKind kind) {
    const bool inter = kind == FullScreenKind::Interstitial;
    Unit& unit = inter ? interstitial_ : rewarded_;
    const AdUnitBehaviour& behaviour = inter ? config_.interstitial : config_.rewardedVideo;
    const auto& showFailed = inter ? interstitialEvents.onAdShowFailed : rewardedVideoEvents.onAdShowFailed;
    auto fail = [&](MediationError error) {
        Post([&showFailed, error, info = Info(unit, behaviour, false)] { showFailed.Raise(error, info); });
    };
    // Checked before the unit is emptied, so a loaded ad refused here stays Ready for a later
    // call.
    if (open_) return fail({kErrorShowing, "another ad is on screen"});
    if (unit.state != UnitState::Ready) return fail({kErrorNoAd, "no ad is loaded"});
    // A shown ad is used up, whether it plays or fails.
    unit.state = UnitState::Empty;
    if (behaviour.showFails) return fail({behaviour.showErrorCode, "the ad failed to play"});
    open_ = OpenAd{kind, behaviour.showSeconds, false};
    openSince_ = now_;
    openInfo_ = Info(unit, behaviour, true);
    Post([this, inter, info = openInfo_] {
        if (inter) {
            interstitialEvents.onAdOpened.Raise(info);
            interstitialEvents.onAdShowSucceeded.Raise(info);
        } else {
            rewardedVideoEvents.onAdOpened.Raise(info);
        }
    });
}

void AdMediationSdk::SampleInput() {
    ++frame_;
    Deliver();
    // Only on a change, so that the cover is the open ad's alone to lift.
    if (open_.has_value() == coversPointer_) return;
    coversPointer_ = open_.has_value();
    World* world = World::CurrentOrNull();
    if (InputSystem* input = world ? world->GetSystem<InputSystem>() : nullptr) input->SetPointerCovered(coversPointer_);
}

void AdMediationSdk::AdvanceOpenAd() {
    if (!open_) return;
    const double elapsed = now_ - openSince_;
    // Read from the configuration at every step, so a change to it moves the end of an ad already
    // open.
    const double seconds = Behaviour(open_->kind).showSeconds;
    open_->secondsLeft = std::max(0.0, seconds - elapsed);
    // The simulated tap falls halfway, at 15 seconds of a 30-second ad. It is tested before the
    // close, so a step that passes both points still posts the click first.
    if (Behaviour(open_->kind).clicked && !open_->clicked && elapsed + kTimeEpsilon >= seconds / 2) ClickOpenAd();
    if (open_->secondsLeft <= kTimeEpsilon) Close();
}

const AdUnitBehaviour& AdMediationSdk::Behaviour(FullScreenKind kind) const {
    return kind == FullScreenKind::Interstitial ? config_.interstitial : config_.rewardedVideo;
}

void AdMediationSdk::ClickOpenAd() {
    if (!open_ || open_->clicked) return;
    open_->clicked = true;
    const bool inter = open_->kind == FullScreenKind::Interstitial;
    Post([this, inter, info = openInfo_] {
        (inter ? interstitialEvents.onAdClicked : rewardedVideoEvents.onAdClicked).Raise(info);
    });
}

void AdMediationSdk::CloseOpenAd() {
    if (open_) Close();
}

// Needs an open ad, which both callers check. The kind is read before the reset, and the posted
// closure keeps its own copy of the info, so an ad opened before delivery cannot alter it.
void AdMediationSdk::Close() {
    const bool inter = open_->kind == FullScreenKind::Interstitial;
    open_.reset();
    Post([this, inter, info = openInfo_] {
        if (inter) {
            interstitialEvents.onAdClosed.Raise(info);
        } else {
            // Watched to the end: the reward comes before the close.
            rewardedVideoEvents.onAdRewarded.Raise(info);
            rewardedVideoEvents.onAdClosed.Raise(info);
        }
    });
}

void AdMediationSdk::LoadBanner(BannerSize /*size*/, BannerPosition position) {
    // Takes effect even when the load request below is ignored because one is already running.
    bannerPosition_ = position;
    if (banner_.state == UnitState::Ready) banner_.state = UnitState::Empty;  // a new banner replaces the loaded one
    StartLoad(banner_, config_.banner, bannerEvents.onAdLoadFailed);
}

void AdMediationSdk::DisplayBanner() {
    // A repeated call while the banner is up must not restart the wait that AdvanceBanner measures
    // from bannerShownAt_.
    if (banner_.state != UnitState::Ready || bannerDisplayed_) return;
    bannerDisplayed_ = true;
    bannerClicked_ = false;
    bannerShownAt_ = now_;
}

void AdMediationSdk::AdvanceBanner() {
    if (!bannerDisplayed_ || bannerClicked_ || !config_.banner.clicked) return;
    // For a banner showSeconds is the wait before the tap, not a length: shown at 100 with a value
    // of 5, it is tapped at 105. With no tap configured this method leaves it up.
    if (now_ + kTimeEpsilon < bannerShownAt_ + config_.banner.showSeconds) return;
    // The viewer taps the banner, looks at the advertiser's screen and comes back; the banner that
    // was tapped is gone.
    bannerClicked_ = true;
    // Another banner needs a new LoadBanner and, once that is ready, a new DisplayBanner.
    bannerDisplayed_ = false;
    banner_.state = UnitState::Empty;
    Post([this, info = bannerInfo_] {
        bannerEvents.onAdClicked.Raise(info);
        bannerEvents.onAdScreenDismissed.Raise(info);
    });
}

}  // namespace gloam
