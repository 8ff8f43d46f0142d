#pragma once

#include <memory>

#include "engine/core/component.h"
#include "game/framework/service_providers.h"

namespace CorvaneFramework {

// The one holder of the three services, made at process start on an object that survives scene
// loads. Every caller reads the provider it needs from Instance() at the moment of the call.
class GlobalData : public gloam::Component {
public:
    static constexpr const char* CONFIG_PATH = "GAME_CONFIG";

    // Filled at start-up and never changed; a service the configuration does not name is a provider
    // that does nothing, so these are never empty while the holder lives. Not described: the
    // configuration asset shows them in dumps, and the holder is never authored in a scene.
    gloam::Ref<CorvaneFramework::AnalyticProvider> AnalyticProvider;
    gloam::Ref<::AdsProvider> AdsProvider;
    gloam::Ref<CorvaneFramework::SaveProvider> SaveProvider;

    // The holder, or nullptr before start-up.
    static GlobalData* Instance() { return instance.Get(); }

    // The holder's providers, or ones that do nothing when no holder exists (code run outside a game,
    // such as an asset enabled before start-up finished).
    static CorvaneFramework::AnalyticProvider& Analytics();
    static ::AdsProvider& Ads();
    static CorvaneFramework::SaveProvider& Saves();

    // Start-up: the holder, its configuration, then analytics and ads are started. The process-start
    // hook calls it once per run.
    static void Init();
    // Clears the holder between runs.
    static void ResetStatics() { instance = nullptr; }

    void OnApplicationPause(bool isPaused) override;

private:
    void Load();

    static gloam::Ref<GlobalData> instance;

    // The stand-ins for services the configuration leaves empty; owned here, as the configured
    // providers are owned by the run's assets.
    std::unique_ptr<DoNothingAnalyticProvider> noAnalytics_;
    std::unique_ptr<DoNothingAdsProvider> noAds_;
    std::unique_ptr<DoNothingSaveProvider> noSaves_;
};

}  // namespace CorvaneFramework
