/*
 * Connects the game's ad requests to the mediation SDK. Init fetches the SDK and attaches the
 * listeners, so it has to come before any ad can show. The show methods only ask the SDK; the
 * outcome comes back through the listeners, which freeze and release the game, keep the showing
 * flags, run the rewarded callbacks, report to analytics and load the next ad. The placement
 * stored by a show call is what those reports read later.
 */
#include "game/services/mediation_ads_provider.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/framework/global_data.h"
#include "game/services/analytic_events.h"

namespace CorvaneFramework {

namespace {

// Filled by position, so the order must follow the members of AdInfo. Most are strings, and two
// swapped ones would still compile.
AdInfo FromSdk(const gloam::MediationAdInfo& info) {
    return {info.adUnit,       info.auctionId,  info.country,    info.ab,
            info.segmentName,  info.adNetwork,  info.instanceName, info.instanceId,
            info.revenue,      info.precision,  info.lifetimeRevenue, info.encryptedCPM};
}

// Adds `call` to `list` and keeps how to take it out again.
template <class... Args, class F>
void Listen(gloam::CallbackList<Args...>& list, F call, std::vector<std::function<void()>>& unsubscribe) {
    const auto id = list.Add(std::move(call));
    // The remover holds a reference to the list, so it has to run while the SDK object that owns
    // the list still exists.
    unsubscribe.push_back([&list, id] { list.Remove(id); });
}

}  // namespace

void MediationAdsProvider::Describe(gloam::Schema& s) {
    AdsProvider::Describe(s);
    s.SecretField("appKey", appKey);
    s.State("isInterShowing", isInterShowing);
    s.State("isRewardedShowing", isRewardedShowing);
    s.State("_interID", _interID);
    s.State("_rewardedID", _rewardedID);
    s.State("isSmartShowing", isSmartShowing);
    s.Field("BannerFailedCooldown", BannerFailedCooldown);
    s.Field("sdkSettings", sdkSettings);
}

void MediationAdsProvider::OnDisable() {
    // The removers run before `sdk_` is dropped, and the list is cleared so that a second call
    // removes nothing twice.
    for (auto& remove : unsubscribe_) remove();
    unsubscribe_.clear();
    sdk_ = nullptr;
}

void MediationAdsProvider::Init() {
    // Detaches what an earlier Init attached; otherwise a repeated Init would handle and report
    // each ad event twice.
    OnDisable();
    sdk_ = gloam::AdMediationSdk::Current();
    // Without an SDK the provider stays idle: the methods that use `sdk_` test it first.
    if (!sdk_) return;
    // The configuration is handed over before the Init calls; without a settings asset this step
    // is skipped.
    if (const gloam::AdMediationSettings* settings = sdkSettings.Get()) sdk_->Configure(settings->config);
    sdk_->ValidateIntegration();
    for (const std::string& what : {appKey, std::string(gloam::AdMediationSdk::kBanner),
                                    std::string(gloam::AdMediationSdk::kRewardedVideo),
                                    std::string(gloam::AdMediationSdk::kInterstitial)})
        sdk_->Init(what);
    Subscribe();
}

void MediationAdsProvider::Subscribe() {
    using gloam::MediationAdInfo;
    using gloam::MediationError;
    using Type = AnalyticAdType;
    using Action = AnalyticAdAction;
    // Each Listen call leaves its remover here, so OnDisable needs no list of events of its own.
    auto& u = unsubscribe_;

    auto& rewarded = sdk_->rewardedVideoEvents;
    Listen(rewarded.onAdShowFailed, [this](const MediationError& e, const MediationAdInfo& i) { OnRewardedShowFailed(e, i); }, u);
    Listen(rewarded.onAdOpened, [this](const MediationAdInfo&) { OnRewardedOpened(); }, u);
    Listen(rewarded.onAdClosed, [this](const MediationAdInfo&) { OnRewardedClosed(); }, u);
    // A load failure comes without ad information, hence the null; the report then carries only
    // the action, code and ad type.
    Listen(rewarded.onAdLoadFailed, [](const MediationError& e) { ReportError(Action::LOAD_FAILED, Type::REWARDED, e, nullptr); }, u);
    Listen(rewarded.onAdClicked, [this](const MediationAdInfo& i) { ReportAd(Action::CLICKED, Type::REWARDED, i); }, u);
    Listen(rewarded.onAdRewarded, [this](const MediationAdInfo& i) { OnRewardedRewarded(i); }, u);

    auto& banner = sdk_->bannerEvents;
    Listen(banner.onAdLoadFailed, [](const MediationError& e) { ReportError(Action::LOAD_FAILED, Type::BANNER, e, nullptr); }, u);
    // A dismissed banner loads the next one, and the loaded listener below displays it, which
    // keeps a banner on screen.
    Listen(banner.onAdScreenDismissed, [this](const MediationAdInfo&) {
        if (sdk_) sdk_->LoadBanner(gloam::BannerSize::SMART, gloam::BannerPosition::TOP);
    }, u);
    Listen(banner.onAdClicked, [this](const MediationAdInfo& i) { ReportAd(Action::CLICKED, Type::BANNER, i); }, u);
    Listen(banner.onAdLoaded, [this](const MediationAdInfo&) {
        if (sdk_) sdk_->DisplayBanner();
    }, u);

    auto& inter = sdk_->interstitialEvents;
    Listen(inter.onAdLoadFailed, [](const MediationError& e) { ReportError(Action::LOAD_FAILED, Type::INTERSTITIAL, e, nullptr); }, u);
    Listen(inter.onAdShowFailed, [this](const MediationError& e, const MediationAdInfo& i) { OnInterShowFailed(e, i); }, u);
    Listen(inter.onAdClosed, [this](const MediationAdInfo&) { OnInterClosed(); }, u);
    Listen(inter.onAdOpened, [this](const MediationAdInfo&) { OnInterOpened(); }, u);
    Listen(inter.onAdClicked, [this](const MediationAdInfo& i) { ReportAd(Action::CLICKED, Type::INTERSTITIAL, i); }, u);
    // An interstitial counts as shown on this event, a rewarded ad only when its reward is
    // granted.
    Listen(inter.onAdShowSucceeded, [this](const MediationAdInfo& i) { ReportAd(Action::SHOWED, Type::INTERSTITIAL, i); }, u);
}

void MediationAdsProvider::OnApplicationPause(bool isPaused) {
    if (sdk_) sdk_->OnApplicationPause(isPaused);
}

void MediationAdsProvider::ShowSmart(const std::string& ID) {
    gloam::Log::Info("[ADS] Smart ad asked for " + ID);
    // ShowInter and ShowRewarded pass this same flag to AdvanceSmartChain.
    ShowSmartChainEntry(ID, isSmartShowing);
}

void MediationAdsProvider::RequestInter(const std::string& ID) {
    // The flag is set when the ad opens, not when it is requested, so a second request before the
    // opening still passes.
    if (IsOn(IsInterDisabled) || isInterShowing) return;
    _interID = ID;
    Raise(OnInterRequested);
    if (ShowInterAfterRequest) ShowInter(ID);
}

void MediationAdsProvider::ShowInter(const std::string& ID) {
    if (IsOn(IsInterDisabled) || isInterShowing) return;
    // An ad that is not ready is loaded, not shown: the smart chain does not advance, and the
    // caller has to ask again.
    if (!sdk_ || !sdk_->IsInterstitialReady()) {
        LoadInter();
        return;
    }
    AdvanceSmartChain(isSmartShowing);
    // Set before the show call, because the SDK events that follow report with this placement.
    _interID = ID;
    sdk_->ShowInterstitial();
}

void MediationAdsProvider::ShowRewarded(const std::string& ID, Callback onRewardedSuccess, Callback onRewardedFailed) {
    if (isRewardedShowing) return;
    // These replace the callbacks of the previous request, even when no video is ready and the
    // call only starts a load.
    _onRewardedSuccess = std::move(onRewardedSuccess);
    _onRewardedFailed = std::move(onRewardedFailed);
    if (!sdk_ || !sdk_->IsRewardedVideoAvailable()) {
        LoadRewarded();
        return;
    }
    AdvanceSmartChain(isSmartShowing);
    _rewardedID = ID;
    sdk_->ShowRewardedVideo();
}

void MediationAdsProvider::LoadInter() {
    // Skips the load when an ad is already waiting, so callers need not check first.
    if (sdk_ && !sdk_->IsInterstitialReady()) sdk_->LoadInterstitial();
}

void MediationAdsProvider::LoadRewarded() {
    if (sdk_ && !sdk_->IsRewardedVideoAvailable()) sdk_->LoadRewardedVideo();
}

// Stops scaled time and sound while a full-screen ad is open; the close and show-failed handlers
// undo it through Release.
void MediationAdsProvider::Freeze() {
    gloam::Time::SetTimeScale(0.0f);
    gloam::AudioListener::SetPaused(true);
}

void MediationAdsProvider::Release() {
    // Sets a fixed 1, whatever the scale was before the ad opened.
    gloam::Time::SetTimeScale(1.0f);
    gloam::AudioListener::SetPaused(false);
}

void MediationAdsProvider::OnInterOpened() {
    Freeze();
    isInterShowing = true;
}

void MediationAdsProvider::OnInterClosed() {
    Release();
    isInterShowing = false;
    // The next ad is loaded as soon as this one closes, so that it can be ready for the next
    // request.
    LoadInter();
}

void MediationAdsProvider::OnInterShowFailed(const gloam::MediationError& error, const gloam::MediationAdInfo& info) {
    Release();
    // A show that fails after the ad opened must not hold off every later interstitial.
    isInterShowing = false;
    ReportError(AnalyticAdAction::SHOW_FAILED, AnalyticAdType::INTERSTITIAL, error, &info);
    LoadInter();
}

void MediationAdsProvider::OnRewardedOpened() {
    Freeze();
    isRewardedShowing = true;
}

void MediationAdsProvider::OnRewardedRewarded(const gloam::MediationAdInfo& info) {
    ReportAd(AnalyticAdAction::SHOWED, AnalyticAdType::REWARDED, info);
    // Success depends on the reward event, not on the close: an ad closed without a reward runs
    // neither callback.
    if (_onRewardedSuccess) _onRewardedSuccess();
}

void MediationAdsProvider::OnRewardedClosed() {
    Release();
    isRewardedShowing = false;
    LoadRewarded();
}

void MediationAdsProvider::OnRewardedShowFailed(const gloam::MediationError& error, const gloam::MediationAdInfo& info) {
    Release();
    isRewardedShowing = false;
    ReportError(AnalyticAdAction::SHOW_FAILED, AnalyticAdType::REWARDED, error, &info);
    // The game is already released and the failure reported when the requester's callback runs.
    if (_onRewardedFailed) _onRewardedFailed();
    LoadRewarded();
}

void MediationAdsProvider::ReportAd(AnalyticAdAction action, AnalyticAdType type,
                                    const gloam::MediationAdInfo& info) const {
    // Stays empty for banners, so their events have no placementId key; a click on an interstitial
    // shown for "door" carries "door".
    std::optional<std::string> placement;
    if (type == AnalyticAdType::INTERSTITIAL) placement = _interID;
    if (type == AnalyticAdType::REWARDED) placement = _rewardedID;
    GlobalData::Analytics().SendDesignEvent(kAdEvent, AdEventParameters(action, FromSdk(info), placement));
}

void MediationAdsProvider::ReportError(AnalyticAdAction action, AnalyticAdType type, const gloam::MediationError& error,
                                       const gloam::MediationAdInfo* info) {
    // The converted copy lives until the call below has returned, so passing its address is valid;
    // null is passed on as null, which leaves the ad keys out.
    const AdInfo converted = info ? FromSdk(*info) : AdInfo{};
    GlobalData::Analytics().SendDesignEvent(
        kAdErrorEvent, AdErrorEventParameters(action, error.code, type, info ? &converted : nullptr));
}

}  // namespace CorvaneFramework
