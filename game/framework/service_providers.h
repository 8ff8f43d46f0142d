#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "game/framework/analytic_types.h"

namespace CorvaneFramework {

class BoolVariable;
class VoidEventChannel;

// The analytics service: design events and ad steps. Which one runs is named by the game configuration.
class AnalyticProvider : public gloam::DataAsset {
public:
    virtual void Init() = 0;
    virtual void SendAdEvent(AnalyticAdType type, AnalyticAdAction action, const std::string& SDK,
                             const std::string& placement) = 0;
    virtual void SendDesignEvent(const std::string& eventName, const AnalyticParameters& parameters) = 0;
    virtual void SendDesignEvent(const std::string& eventName) = 0;
    virtual void SendAdRevenue(double revenue, const std::string& id) = 0;
};

// The save service: typed values under string keys. The TryGet operations give false and the type's
// zero value (an empty string) for a key that is not stored.
class SaveProvider : public gloam::DataAsset {
public:
    gloam::CallbackList<> OnBeforeSave;  ///< raised at the start of each save
    gloam::CallbackList<> OnSaved;       ///< for the end of a save
    std::int32_t SavesCount = 0;         ///< saves since the asset was loaded
    // The local time of the last save; the time the provider was made until the first save. Not
    // described, so that dumps of two runs compare equal.
    std::chrono::system_clock::time_point LastSave = std::chrono::system_clock::now();
    bool SavingInProgress = false;

    void Describe(gloam::Schema& s) override;

    virtual void Load() = 0;
    virtual void Save() = 0;
    virtual void ResetSave() = 0;
    virtual bool TryGetInt(const std::string& key, std::int32_t& result) = 0;
    virtual bool TryGetBool(const std::string& key, bool& result) = 0;
    virtual bool TryGetFloat(const std::string& key, float& result) = 0;
    virtual bool TryGetString(const std::string& key, std::string& result) = 0;
    virtual bool TryGetLong(const std::string& key, std::int64_t& result) = 0;
    virtual void SetLong(const std::string& key, std::int64_t value) = 0;
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
};

// Stand-ins for a service the configuration does not name: every call does nothing, every lookup
// finds nothing.
class DoNothingAnalyticProvider final : public AnalyticProvider {
public:
    void Init() override {}
    void SendAdEvent(AnalyticAdType, AnalyticAdAction, const std::string&, const std::string&) override {}
    void SendDesignEvent(const std::string&, const AnalyticParameters&) override {}
    void SendDesignEvent(const std::string&) override {}
    void SendAdRevenue(double, const std::string&) override {}
};

class DoNothingSaveProvider final : public SaveProvider {
public:
    void Load() override {}
    void Save() override {}
    void ResetSave() override {}
    bool TryGetInt(const std::string&, std::int32_t& result) override { return Nothing(result); }
    bool TryGetBool(const std::string&, bool& result) override { return Nothing(result); }
    bool TryGetFloat(const std::string&, float& result) override { return Nothing(result); }
    bool TryGetString(const std::string&, std::string& result) override { return Nothing(result); }
    bool TryGetLong(const std::string&, std::int64_t& result) override { return Nothing(result); }
    void SetLong(const std::string&, std::int64_t) override {}
    void SetInt(const std::string&, std::int32_t) override {}
    void SetBool(const std::string&, bool) override {}
    void SetFloat(const std::string&, float) override {}
    void SetString(const std::string&, const std::string&) override {}

private:
    template <class T>
    static bool Nothing(T& result) {
        result = T{};
        return false;
    }
};

}  // namespace CorvaneFramework

// The ads service. Declared outside the framework's namespace, as the providers derive from it there
// and in the services.
class AdsProvider : public gloam::DataAsset {
public:
    using Callback = std::function<void()>;

    gloam::Ref<CorvaneFramework::BoolVariable> IsStickyDisabled;   ///< true when the sticky banner is off
    bool StickyOnStart = false;                                    ///< no provider reads it
    gloam::Ref<CorvaneFramework::VoidEventChannel> OnInterRequested;
    gloam::Ref<CorvaneFramework::VoidEventChannel> OnInterShowed;
    gloam::Ref<CorvaneFramework::VoidEventChannel> OnInterFailed;
    gloam::Ref<CorvaneFramework::BoolVariable> IsInterDisabled;    ///< true when interstitials are off
    float InterCooldown = 0.0f;                                    ///< seconds between interstitials
    bool RequestInterAfterCooldown = false;
    bool ShowInterAfterRequest = false;
    gloam::Ref<CorvaneFramework::VoidEventChannel> OnRewardedRequested;
    gloam::Ref<CorvaneFramework::VoidEventChannel> OnRewardedShowed;
    gloam::Ref<CorvaneFramework::VoidEventChannel> OnRewardedFailed;
    std::vector<CorvaneFramework::AnalyticAdType> SmartAdChain;    ///< repeats; ShowSmart walks it
    std::int32_t currentSmartIndex = 0;                            ///< the next entry of SmartAdChain

    void Describe(gloam::Schema& s) override;

    virtual void Init() = 0;
    virtual void RequestInter(const std::string& ID) = 0;
    virtual void ShowInter(const std::string& ID) = 0;
    // Either callback may be empty.
    virtual void ShowRewarded(const std::string& ID, Callback onRewardedSuccess, Callback onRewardedFailed) = 0;
    virtual void ShowSmart(const std::string& ID) = 0;
    virtual void OnApplicationPause(bool isPaused) = 0;

protected:
    // The smart-ad chain walk the showing providers share. ShowSmartChainEntry marks the show as the
    // chain's and starts the entry at currentSmartIndex (an authored position past the chain starts
    // it over); AdvanceSmartChain moves to the next entry, wrapping, once an ad the chain asked for
    // is actually started. `smartShowing` is the provider's own isSmartShowing.
    void ShowSmartChainEntry(const std::string& ID, bool& smartShowing);
    void AdvanceSmartChain(bool& smartShowing);

    // Reads of the optional settings: an empty switch reads as off, an empty channel is not raised.
    static bool IsOn(const gloam::Ref<CorvaneFramework::BoolVariable>& flag);
    static void Raise(const gloam::Ref<CorvaneFramework::VoidEventChannel>& channel);
};

namespace CorvaneFramework {

class DoNothingAdsProvider final : public ::AdsProvider {
public:
    void Init() override {}
    void RequestInter(const std::string&) override {}
    void ShowInter(const std::string&) override {}
    void ShowRewarded(const std::string&, Callback, Callback) override {}
    void ShowSmart(const std::string&) override {}
    void OnApplicationPause(bool) override {}
};

}  // namespace CorvaneFramework
