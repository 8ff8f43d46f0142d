#pragma once

#include <memory>
#include <string>

#include "engine/core/callback_list.h"
#include "engine/core/countdown_timer.h"
#include "game/framework/service_providers.h"

namespace CorvaneFramework {

// An ads service that shows nothing: every requested ad succeeds at once. It runs the interstitial
// cooldown on scaled game time, raises the ad channels and reports each step as an ad event with the
// SDK label "EDITOR". ShowSmart walks the smart-ad chain like the mediation provider does.
class EditorAdsProvider : public ::AdsProvider {
public:
    static constexpr const char* SDK = "EDITOR";

    std::string _interID;          ///< placement of the last interstitial request
    std::string _rewardedID;       ///< placement of the last rewarded request
    Callback _onRewardedSuccess;   ///< of the last rewarded request
    Callback _onRewardedFailed;
    bool isInterShowing = false;
    bool isRewardedShowing = false;
    std::unique_ptr<gloam::CountdownTimer> interTimer;  ///< the interstitial cooldown; made on first use
    bool isSmartShowing = false;   ///< the show in progress was asked for by ShowSmart

    void Describe(gloam::Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    void Init() override;
    void RequestInter(const std::string& ID) override;
    void ShowInter(const std::string& ID) override;
    void ShowRewarded(const std::string& ID, Callback onRewardedSuccess, Callback onRewardedFailed) override;
    void ShowSmart(const std::string& ID) override;
    void OnApplicationPause(bool) override {}

private:
    void StartCooldownTimer();
    bool CooldownFinished() const { return !interTimer || interTimer->Finished(); }
    void OnStickyStatusChanged();
    void OnInterTimerChanged();
    void CloseInter(bool success);
    void CloseRewarded(bool success);
    void Report(AnalyticAdType type, AnalyticAdAction action, const std::string& placement) const;

    gloam::CallbackList<>::Id timerStarted_ = 0;
    gloam::CallbackList<>::Id timerStopped_ = 0;
    gloam::CallbackList<>::Id stickyListener_ = 0;
    gloam::Ref<BoolVariable> stickyListenedTo_;
};

}  // namespace CorvaneFramework
