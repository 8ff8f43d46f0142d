#include "game/framework/global_data.h"

#include <string>

#include "engine/assets/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/framework/game_configuration.h"

namespace CorvaneFramework {

gloam::Ref<GlobalData> GlobalData::instance;

namespace {

template <class T>
T& Fallback() {
    // One instance per provider type, built on first use and kept until the process exits, so the
    // returned reference outlives the call.
    static T provider;
    return provider;
}

// Gives nullptr with `problem` filled when there is no content system, when loading throws a
// ContentError, or when the asset has another type. Other exceptions pass through to the caller.
GameConfiguration* LoadConfiguration(std::string& problem) {
    const std::string label = gloam::Content::Label("assets", GlobalData::CONFIG_PATH);
    auto* content = gloam::World::Current().GetSystem<gloam::Content>();
    if (!content) {
        problem = label + ": no content to load it from";
        return nullptr;
    }
    try {
        gloam::DataAsset& asset = content->LoadAsset(GlobalData::CONFIG_PATH);
        if (auto* config = dynamic_cast<GameConfiguration*>(&asset)) return config;
        problem = label + ": the type " + asset.TypeName() + " is not a GameConfiguration";
    } catch (const gloam::ContentError& e) {
        problem = e.what();
    }
    return nullptr;
}

}  // namespace

CorvaneFramework::AnalyticProvider& GlobalData::Analytics() {
    GlobalData* holder = Instance();
    // Both the holder and its reference are checked, because the holder can be reached before Load
    // has filled it.
    auto* provider = holder ? holder->AnalyticProvider.Get() : nullptr;
    return provider ? *provider : Fallback<DoNothingAnalyticProvider>();
}

::AdsProvider& GlobalData::Ads() {
    GlobalData* holder = Instance();
    auto* provider = holder ? holder->AdsProvider.Get() : nullptr;
    return provider ? *provider : Fallback<DoNothingAdsProvider>();
}

CorvaneFramework::SaveProvider& GlobalData::Saves() {
    GlobalData* holder = Instance();
    auto* provider = holder ? holder->SaveProvider.Get() : nullptr;
    return provider ? *provider : Fallback<DoNothingSaveProvider>();
}

void GlobalData::Init() {
    gloam::SceneObject& object = gloam::World::Current().CreateObject("");
    GlobalData& holder = object.AddComponent<GlobalData>();
    // Set before Load, so code that runs during loading already finds the holder; its references
    // may still be empty then, and the accessors cover that.
    instance = &holder;
    gloam::DontDestroyOnLoad(object);
    holder.Load();
    // Load leaves no reference empty, so these calls need no check. SaveProvider has no Init, so
    // nothing is started for it here.
    holder.AnalyticProvider->Init();
    holder.AdsProvider->Init();
}

void GlobalData::Load() {
    std::string problem;
    GameConfiguration* config = LoadConfiguration(problem);
    if (config) {
        AnalyticProvider = config->AnalyticProvider();
        AdsProvider = config->AdsProvider();
        SaveProvider = config->SaveProvider();
        std::string empty;
        // Collects the empty fields into one message: with ads and saves missing, the list reads
        // "GameConfiguration.adsProvider, GameConfiguration.saveProvider".
        for (const auto& [field, missing] : {std::pair{"analyticProvider", !AnalyticProvider},
                                             std::pair{"adsProvider", !AdsProvider},
                                             std::pair{"saveProvider", !SaveProvider}})
            if (missing) empty += std::string(empty.empty() ? "" : ", ") + "GameConfiguration." + field;
        if (!empty.empty())
            problem = gloam::Content::Label("assets", CONFIG_PATH) + ": " + empty + " names no provider";
    }
    if (!problem.empty()) gloam::Log::Error(problem + "; the services it leaves out do nothing");
    if (!AnalyticProvider) {
        noAnalytics_ = std::make_unique<DoNothingAnalyticProvider>();
        AnalyticProvider = noAnalytics_.get();
    }
    if (!AdsProvider) {
        noAds_ = std::make_unique<DoNothingAdsProvider>();
        AdsProvider = noAds_.get();
    }
    if (!SaveProvider) {
        noSaves_ = std::make_unique<DoNothingSaveProvider>();
        SaveProvider = noSaves_.get();
    }
}

void GlobalData::OnApplicationPause(bool isPaused) { AdsProvider->OnApplicationPause(isPaused); }

}  // namespace CorvaneFramework
