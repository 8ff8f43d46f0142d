#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/ad_mediation_sdk.h"
#include "game/framework/service_providers.h"

namespace CorvaneFramework {

// The ads service over the ad-mediation SDK. ShowSmart walks the smart-ad chain: it shows the next
// kind when the SDK has one ready and otherwise asks for a load and stays on that entry. The game is
// frozen (time scale 0, all audio paused) from the SDK's "opened" until its "closed" or a failed
// show; every reported ad step and failure goes to analytics as "ad_event" or "add_error_event".
class MediationAdsProvider : public ::AdsProvider {
public:
    std::string appKey;               ///< identifies the game to the mediation service; a secret
    bool isInterShowing = false;      ///< an interstitial is on screen
    bool isRewardedShowing = false;   ///< a rewarded ad is on screen
    std::string _interID;             ///< placement of the last interstitial request or show
    std::string _rewardedID;          ///< placement of the last rewarded show
    Callback _onRewardedSuccess;      ///< may be empty
    Callback _onRewardedFailed;       ///< may be empty
    bool isSmartShowing = false;      ///< the show in progress was asked for by ShowSmart
    float BannerFailedCooldown = 30.0f;  ///< seconds; read by nothing
    // How the local stand-in of the SDK serves ads in this run; empty keeps the stand-in's defaults.
    gloam::Ref<gloam::AdMediationSettings> sdkSettings;

    void Describe(gloam::Schema& s) override;
    void OnEnable() override { currentSmartIndex = 0; }
    void OnDisable() override;

    void Init() override;
    void RequestInter(const std::string& ID) override;
    void ShowInter(const std::string& ID) override;
    void ShowRewarded(const std::string& ID, Callback onRewardedSuccess, Callback onRewardedFailed) override;
    void ShowSmart(const std::string& ID) override;
    void OnApplicationPause(bool isPaused) override;

private:
    void Subscribe();
    void LoadInter();
    void LoadRewarded();
    static void Freeze();
    static void Release();
    void ReportAd(AnalyticAdAction action, AnalyticAdType type, const gloam::MediationAdInfo& info) const;
    static void ReportError(AnalyticAdAction action, AnalyticAdType type, const gloam::MediationError& error,
                            const gloam::MediationAdInfo* info);

    // The interstitial events.
    void OnInterOpened();
    void OnInterClosed();
    void OnInterShowFailed(const gloam::MediationError& error, const gloam::MediationAdInfo& info);
    // The rewarded-video events.
    void OnRewardedOpened();
    void OnRewardedRewarded(const gloam::MediationAdInfo& info);
    void OnRewardedClosed();
    void OnRewardedShowFailed(const gloam::MediationError& error, const gloam::MediationAdInfo& info);

    gloam::AdMediationSdk* sdk_ = nullptr;  ///< the run's SDK, from Init; it outlives the assets' OnDisable
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace CorvaneFramework
