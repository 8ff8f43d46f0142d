/*
 * Plays through the ad flow without an SDK: a show call reports the request and closes the ad as a
 * success before it returns. Init starts the interstitial cooldown and listens to the sticky
 * switch. Each closed interstitial restarts the cooldown, and its end can request the next one, so
 * requests can repeat without a caller.
 */
#include "game/services/editor_ads_provider.h"

#include "engine/core/log.h"
#include "game/framework/Modules/Scriptable/event_channels.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"
#include "game/framework/global_data.h"

namespace CorvaneFramework {

void EditorAdsProvider::Describe(gloam::Schema& s) {
    AdsProvider::Describe(s);
    s.Field("_interID", _interID);
    s.Field("_rewardedID", _rewardedID);
    s.Field("isInterShowing", isInterShowing);
    s.Field("isRewardedShowing", isRewardedShowing);
    s.Field("isSmartShowing", isSmartShowing);
}

// Each enabling puts the smart chain back to index 0.
void EditorAdsProvider::OnEnable() { currentSmartIndex = 0; }

void EditorAdsProvider::OnDisable() {
    if (interTimer) {
        interTimer->started.Remove(timerStarted_);
        interTimer->stopped.Remove(timerStopped_);
    }
    // Removed from the variable that was listened to, which `IsStickyDisabled` may no longer refer
    // to.
    if (auto* sticky = stickyListenedTo_.Get()) sticky->OnValueChanged.Remove(stickyListener_);
    stickyListenedTo_ = nullptr;
}

void EditorAdsProvider::Init() {
    StartCooldownTimer();
    if (BoolVariable* sticky = IsStickyDisabled.Get()) {
        // Loaded before listening, so that its first load is not taken for a change.
        sticky->Value();
        stickyListenedTo_ = sticky;
        stickyListener_ = sticky->OnValueChanged.Add([this] { OnStickyStatusChanged(); });
    }
    // Called once by hand so that the starting state is logged too.
    OnStickyStatusChanged();
}

void EditorAdsProvider::StartCooldownTimer() {
    if (!interTimer) {
        // The timer and its listeners are made once; later calls only start it again, so the
        // listeners do not pile up.
        interTimer = std::make_unique<gloam::CountdownTimer>(InterCooldown);
        timerStarted_ = interTimer->started.Add([this] { OnInterTimerChanged(); });
        timerStopped_ = interTimer->stopped.Add([this] { OnInterTimerChanged(); });
    }
    interTimer->Start();
}

void EditorAdsProvider::OnStickyStatusChanged() {
    gloam::Log::Info(IsOn(IsStickyDisabled) ? "[ADS] Sticky disabled" : "[ADS] Sticky enabled");
}

// Listens to both the start and the stop of the timer; the cooldown check lets a request through
// only when the time has run out.
void EditorAdsProvider::OnInterTimerChanged() {
    if (!IsOn(IsInterDisabled) && CooldownFinished() && RequestInterAfterCooldown) RequestInter("COOLDOWN");
}

void EditorAdsProvider::RequestInter(const std::string& ID) {
    if (IsOn(IsInterDisabled) || !CooldownFinished()) return;
    _interID = ID;
    Raise(OnInterRequested);
    if (ShowInterAfterRequest) ShowInter(ID);
}

void EditorAdsProvider::ShowInter(const std::string& ID) {
    // The cooldown is checked here as well, because ShowInter can be called without RequestInter.
    if (IsOn(IsInterDisabled) || !CooldownFinished() || isInterShowing) return;
    isInterShowing = true;
    // An empty ID falls back to the last request: after RequestInter("COOLDOWN"), ShowInter("")
    // reports "COOLDOWN".
    const std::string placement = ID.empty() ? _interID : ID;
    AdvanceSmartChain(isSmartShowing);
    Report(AnalyticAdType::INTERSTITIAL, AnalyticAdAction::REQUESTED, placement);
    CloseInter(true);
}

void EditorAdsProvider::CloseInter(bool success) {
    isInterShowing = false;
    Raise(success ? OnInterShowed : OnInterFailed);
    Report(AnalyticAdType::INTERSTITIAL, success ? AnalyticAdAction::SHOWED : AnalyticAdAction::SHOW_FAILED, "INTER");
    // The next cooldown counts from the close, after a failure as well as a success.
    StartCooldownTimer();
}

void EditorAdsProvider::ShowRewarded(const std::string& ID, Callback onRewardedSuccess, Callback onRewardedFailed) {
    if (isRewardedShowing) return;
    isRewardedShowing = true;
    AdvanceSmartChain(isSmartShowing);
    Raise(OnRewardedRequested);
    Report(AnalyticAdType::REWARDED, AnalyticAdAction::REQUESTED, ID);
    // The placement and callbacks must be stored before CloseRewarded, which reads them within
    // this same call.
    _rewardedID = ID;
    _onRewardedSuccess = std::move(onRewardedSuccess);
    _onRewardedFailed = std::move(onRewardedFailed);
    CloseRewarded(true);
}

void EditorAdsProvider::CloseRewarded(bool success) {
    isRewardedShowing = false;
    if (success) {
        Report(AnalyticAdType::REWARDED, AnalyticAdAction::SHOWED, _rewardedID);
        // The requester's callback runs before the channel tells the other listeners; an empty
        // callback is skipped.
        if (_onRewardedSuccess) _onRewardedSuccess();
        Raise(OnRewardedShowed);
    } else {
        Report(AnalyticAdType::REWARDED, AnalyticAdAction::SHOW_FAILED, _rewardedID);
        if (_onRewardedFailed) _onRewardedFailed();
        Raise(OnRewardedFailed);
    }
}

void EditorAdsProvider::ShowSmart(const std::string& ID) {
    gloam::Log::Info("[ADS] Smart ad asked for " + ID);
    ShowSmartChainEntry(ID, isSmartShowing);
}

void EditorAdsProvider::Report(AnalyticAdType type, AnalyticAdAction action, const std::string& placement) const {
    GlobalData::Analytics().SendAdEvent(type, action, SDK, placement);
}

}  // namespace CorvaneFramework
