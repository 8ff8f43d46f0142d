#pragma once

// A scene of the game's content played the way `gloam run` plays it, in process: the runtime boots
// on content/, loads the scene, takes the scripted input and steps frames of a fixed length, while
// the log and the analytics events are captured. Tests check the world at points of the run.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/runtime/input_script.h"
#include "engine/runtime/runtime.h"
#include "tests/engine/assets/content_test_support.h"

namespace scripted_scene {

inline constexpr float kDt = 0.02f;

class ScriptedScene : public ::testing::Test {
protected:
    explicit ScriptedScene(const char* folder) : out_(folder) {}

    // Loads `scene` with the input script `script` (a path under content/, or empty for none).
    void Play(const std::string& scene, const std::string& script) {
        gloam::RuntimeOptions options = content_test::OptionsFor(GLOAM_SOURCE_CONTENT);
        options.configDir = out_.Path() / "config";
        options.dataDir = out_.Path() / "data";
        options.eventsPath = EventsFile();
        options.tracePath = tracePath_;
        options.bootHooks = true;
        runtime_.emplace(options);
        runtime_->Boot();
        if (!runtime_->LoadScene(scene)) throw std::runtime_error("the scene " + scene + " did not load");
        if (!script.empty())
            runtime_->SetScript(
                gloam::LoadInputScript(std::filesystem::path(GLOAM_SOURCE_CONTENT) / script));
    }
    // Runs until `seconds` of the run have passed.
    void RunTo(double seconds) {
        const auto frames = static_cast<std::int64_t>(std::llround(seconds / kDt));
        while (World().Clock().frameCount < frames) runtime_->Frame(kDt);
    }
    gloam::World& World() { return runtime_->GetWorld(); }
    // The analytics events of the run, one JSON line each, as `gloam run --events` writes them.
    std::filesystem::path EventsFile() const { return out_.Path() / "events.jsonl"; }
    gloam::SceneObject& Object(const std::string& path) {
        gloam::SceneObject* o = World().Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Warnings and errors so far, one per line.
    std::string Complaints() const {
        std::string text;
        for (const auto& line : log_.Lines())
            if (line.level >= gloam::LogLevel::Warning) text += line.text + "\n";
        return text;
    }

    content_test::TempFolder out_;
    std::filesystem::path tracePath_;  ///< set before Play for the characters' trace; empty for none
    gloam::LogCapture log_;
    std::optional<gloam::Runtime> runtime_;
};

}  // namespace scripted_scene
