#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "engine/core/world.h"

namespace gloam {

// What the mediation service tells about one ad. The stand-in fills every field; a real service
// leaves some empty.
struct MediationAdInfo {
    std::string adUnit;
    std::string auctionId;
    std::string country;
    std::string ab;
    std::string segmentName;
    std::string adNetwork;
    std::string instanceName;
    std::string instanceId;
    std::optional<double> revenue;
    std::string precision;
    std::optional<double> lifetimeRevenue;
    std::string encryptedCPM;
};

struct MediationError {
    std::int32_t code = 0;
    std::string description;
};

enum class BannerSize { BANNER, LARGE, RECTANGLE, SMART };
enum class BannerPosition { TOP, BOTTOM };

// How the stand-in serves one kind of ad.
struct AdUnitBehaviour {
    float fill = 1.0f;              ///< [0, 1] the share of loads that find an ad
    float loadDelay = 1.0f;         ///< seconds of real time from a load to its outcome, [>= 0]
    std::int32_t loadErrorCode = 509;  ///< the code of a load that found no ad
    bool showFails = false;         ///< every show fails, with showErrorCode
    std::int32_t showErrorCode = 520;
    // Seconds a shown ad stays open before it closes itself, [>= 0]; in a window the viewer may
    // close it sooner. For a banner, the time from its display to the simulated click.
    float showSeconds = 3.0f;
    // The viewer clicks the ad half way through its time (a banner: then returns from the
    // advertiser's screen). In a window the viewer may also click the panel's own button.
    bool clicked = false;
    double revenue = 0.0;           ///< reported per impression

    void Describe(Schema& s);
};

// What a run's mediation service does.
struct AdMediationConfig {
    AdUnitBehaviour interstitial;
    AdUnitBehaviour rewardedVideo;
    AdUnitBehaviour banner;
    std::string adNetwork = "gloam-local";  ///< reported as the network that served every ad
    std::string country = "ZZ";

    void Describe(Schema& s);
};

// The stand-in's configuration as a data asset, so that play and tests each name their own; its
// fields are those of AdMediationConfig.
class AdMediationSettings : public DataAsset {
public:
    AdMediationConfig config;

    void Describe(Schema& s) override { config.Describe(s); }
};

// The local stand-in for the ad-mediation service: one agent object with the calls and events the
// game's mediation provider uses. Every outcome arrives as an event on the main thread, queued and
// delivered at the start of a later frame (step 1), never from inside the call that caused it. Its
// clock is real time, so ads open and close while the game's time scale is 0.
//
// Loading needs the application key and the ad unit's name given to Init first; a load or show that
// cannot be served fails with an error code (kErrorNotInitialised, kErrorNoAd, kErrorShowing, or the
// settings' codes).
class AdMediationSdk : public EngineSystem {
public:
    // The ad units that Init accepts besides the application key.
    static constexpr const char* kBanner = "BANNER";
    static constexpr const char* kRewardedVideo = "REWARDED_VIDEO";
    static constexpr const char* kInterstitial = "INTERSTITIAL";

    static constexpr std::int32_t kErrorNotInitialised = 508;
    static constexpr std::int32_t kErrorNoAd = 509;
    static constexpr std::int32_t kErrorShowing = 510;

    struct InterstitialEvents {
        CallbackList<const MediationError&> onAdLoadFailed;
        CallbackList<const MediationError&, const MediationAdInfo&> onAdShowFailed;
        CallbackList<const MediationAdInfo&> onAdClosed;
        CallbackList<const MediationAdInfo&> onAdOpened;
        CallbackList<const MediationAdInfo&> onAdClicked;
        CallbackList<const MediationAdInfo&> onAdShowSucceeded;
    };
    struct RewardedVideoEvents {
        CallbackList<const MediationError&, const MediationAdInfo&> onAdShowFailed;
        CallbackList<const MediationAdInfo&> onAdOpened;
        CallbackList<const MediationAdInfo&> onAdClosed;
        CallbackList<const MediationError&> onAdLoadFailed;
        CallbackList<const MediationAdInfo&> onAdClicked;
        CallbackList<const MediationAdInfo&> onAdRewarded;
    };
    struct BannerEvents {
        CallbackList<const MediationError&> onAdLoadFailed;
        CallbackList<const MediationAdInfo&> onAdScreenDismissed;
        CallbackList<const MediationAdInfo&> onAdClicked;
        CallbackList<const MediationAdInfo&> onAdLoaded;
    };

    enum class FullScreenKind { Interstitial, RewardedVideo };
    // The full-screen ad on screen, for the panel that draws it.
    struct OpenAd {
        FullScreenKind kind = FullScreenKind::Interstitial;
        double secondsLeft = 0.0;  ///< until it closes itself
        bool clicked = false;
    };

    // The SDK of the current world, or nullptr when the run has none.
    static AdMediationSdk* Current();

    // The behaviour of this run; the defaults of AdMediationConfig until set.
    void Configure(const AdMediationConfig& config) { config_ = config; }

    // The agent's calls.
    void ValidateIntegration();
    // The application key (the first string that is not an ad unit's name) or an ad unit to set up.
    // The key is a secret: it is never logged.
    void Init(const std::string& keyOrAdUnit);
    void OnApplicationPause(bool isPaused);
    bool IsInterstitialReady() const { return interstitial_.state == UnitState::Ready; }
    void LoadInterstitial();
    void ShowInterstitial();
    bool IsRewardedVideoAvailable() const { return rewarded_.state == UnitState::Ready; }
    void LoadRewardedVideo();
    void ShowRewardedVideo();
    void LoadBanner(BannerSize size, BannerPosition position);
    void DisplayBanner();

    InterstitialEvents interstitialEvents;
    RewardedVideoEvents rewardedVideoEvents;
    BannerEvents bannerEvents;

    // What the panel and tests read, and what the panel's buttons do.
    const std::optional<OpenAd>& Open() const { return open_; }
    bool BannerDisplayed() const { return bannerDisplayed_; }
    std::optional<BannerPosition> BannerAt() const { return bannerPosition_; }
    // The viewer closes the open ad before its time is up.
    void CloseOpenAd();
    void ClickOpenAd();
    // Events waiting for the next frame.
    std::size_t Queued() const { return queue_.size(); }

    // Delivers the events of earlier frames, and keeps the scene's pointer covered while an ad is open.
    void SampleInput() override;
    void Advance(float dt, float unscaledDt) override;

private:
    enum class UnitState { Empty, Loading, Ready };
    struct Unit {
        const char* name;
        UnitState state = UnitState::Empty;
        double loadDoneAt = 0.0;
        bool initialised = false;
    };
    struct Pending {
        std::uint64_t frame;
        std::function<void()> deliver;
    };

    bool coversPointer_ = false;  ///< the scene's pointer is covered by the open ad

    void Post(std::function<void()> deliver);
    void Deliver();
    bool CanLoad(const Unit& unit) const { return hasKey_ && unit.initialised; }
    void StartLoad(Unit& unit, const AdUnitBehaviour& behaviour, const CallbackList<const MediationError&>& failed);
    void FinishLoad(Unit& unit, const AdUnitBehaviour& behaviour, const CallbackList<const MediationError&>& failed,
                    const std::function<void()>& loaded);
    void Show(FullScreenKind kind);
    void Close();
    void AdvanceOpenAd();
    void AdvanceBanner();
    const AdUnitBehaviour& Behaviour(FullScreenKind kind) const;
    MediationAdInfo Info(const Unit& unit, const AdUnitBehaviour& behaviour, bool impression);

    AdMediationConfig config_;
    bool hasKey_ = false;
    bool paused_ = false;
    double now_ = 0.0;       ///< real seconds since the start, held while the application is paused
    std::uint64_t frame_ = 0;  ///< frames begun; an event waits for a frame after the one it was posted in
    std::vector<Pending> queue_;
    Unit interstitial_{kInterstitial};
    Unit rewarded_{kRewardedVideo};
    Unit banner_{kBanner};
    std::optional<OpenAd> open_;
    MediationAdInfo openInfo_;
    double openSince_ = 0.0;
    bool bannerDisplayed_ = false;
    bool bannerClicked_ = false;
    double bannerShownAt_ = 0.0;
    MediationAdInfo bannerInfo_;
    std::optional<BannerPosition> bannerPosition_;
    std::uint64_t auctions_ = 0;
    double lifetimeRevenue_ = 0.0;
    std::minstd_rand fillRandom_{20261224u};  ///< its own, so that ads do not change the game's random run
};

}  // namespace gloam
