#pragma once

// What the framework and services tests share: a content folder written by the test (data assets and
// small scenes), a runtime that boots the game's service holder from it, and providers that write
// every call into one journal so that tests can assert on the order of service calls.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "game/framework/global_data.h"
#include "game/services/mobile_analytic_provider.h"
#include "tests/engine/assets/content_test_support.h"

namespace game_test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// "design NAME {json}", "design NAME", "ad TYPE ACTION SDK PLACEMENT", "revenue R ID", "init analytics".
class RecordingAnalyticProvider : public CorvaneFramework::AnalyticProvider {
public:
    void Init() override { Journal().push_back("init analytics"); }
    void SendAdEvent(CorvaneFramework::AnalyticAdType type, CorvaneFramework::AnalyticAdAction action,
                     const std::string& sdk, const std::string& placement) override {
        Journal().push_back(std::string("ad ") + NameOf(type) + " " + NameOf(action) + " " + sdk + " " + placement);
    }
    void SendDesignEvent(const std::string& name, const CorvaneFramework::AnalyticParameters& p) override {
        Journal().push_back("design " + name + " " + CorvaneFramework::ParametersJson(p));
    }
    void SendDesignEvent(const std::string& name) override { Journal().push_back("design " + name); }
    void SendAdRevenue(double revenue, const std::string& id) override {
        Journal().push_back("revenue " + std::to_string(revenue) + " " + id);
    }
};

// "init ads", "smart ID", "pause true|false"; the rest is not used by the framework.
class RecordingAdsProvider : public ::AdsProvider {
public:
    void Init() override { Journal().push_back("init ads"); }
    void RequestInter(const std::string& id) override { Journal().push_back("request inter " + id); }
    void ShowInter(const std::string& id) override { Journal().push_back("show inter " + id); }
    void ShowRewarded(const std::string& id, Callback, Callback) override { Journal().push_back("rewarded " + id); }
    void ShowSmart(const std::string& id) override { Journal().push_back("smart " + id); }
    void OnApplicationPause(bool paused) override {
        Journal().push_back(std::string("pause ") + (paused ? "true" : "false"));
    }
};

inline void RegisterTestTypes() {
    auto& registry = gloam::TypeRegistry::Global();
    registry.AddAsset<RecordingAnalyticProvider>("RecordingAnalyticProvider");
    registry.AddAsset<RecordingAdsProvider>("RecordingAdsProvider");
}

// A configuration of the recording analytics and ads providers and an in-memory save provider.
inline const char* kRecordingConfig = R"({"type": "GameConfiguration", "fields": {
    "analyticProvider": "Analytics", "adsProvider": "Ads", "saveProvider": "Saves"}})";

// A game run over content the test writes. Assets go in with Asset() before Start().
class GameTest : public ::testing::Test {
protected:
    GameTest() {
        RegisterTestTypes();
        Journal().clear();
        Asset("GAME_CONFIG", kRecordingConfig);
        Asset("Analytics", R"({"type": "RecordingAnalyticProvider"})");
        Asset("Ads", R"({"type": "RecordingAdsProvider"})");
        Asset("Saves", R"({"type": "EditorSaveProvider"})");
    }

    void Asset(const std::string& name, const std::string& json) { content.Write("assets/" + name + ".json", json); }
    void Scene(const std::string& name, const std::string& json) { content.Write("scenes/" + name + ".json", json); }
    void NoAsset(const std::string& name) { std::filesystem::remove(content.Path() / "assets" / (name + ".json")); }

    // Makes the runtime and boots the service holder.
    gloam::Runtime& Start() {
        gloam::RuntimeOptions options = content_test::OptionsFor(content.Path());
        options.bootHooks = true;
        runtime.emplace(options);
        runtime->Boot();
        return *runtime;
    }
    gloam::World& World() { return runtime->GetWorld(); }
    void Step(int frames = 1, float dt = 0.02f) { runtime->RunFrames(frames, dt); }

    template <class T>
    T& Load(const std::string& name) {
        T* asset = dynamic_cast<T*>(&runtime->GetContent().LoadAsset(name));
        if (!asset) throw std::runtime_error(name + " is not of the asked type");
        return *asset;
    }

    // Journal lines since the last call.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Journal());
        return out;
    }

    gloam::LogCapture log;
    content_test::TempFolder content{"game"};
    std::optional<gloam::Runtime> runtime;
};

}  // namespace game_test
