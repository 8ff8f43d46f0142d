// Feeds arbitrary bytes to the WAV reader and, as JSON, to the clip and controller file readers;
// the first byte chooses which. Only a ContentError may come out of them. A controller that loads
// is played for a few frames on an object with children, so that its tracks are bound and written.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <unistd.h>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_system.h"
#include "engine/assets/json_document.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/runtime.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    return fs::temp_directory_path() / ("gloam-animation-fuzz-" + std::to_string(::getpid()));
}

const fs::path& FilePath() {
    static const fs::path path = [] {
        gloam::Log::AddSink([](gloam::LogLevel, std::string_view) {});
        gloam::RegisterAnimationTypes(gloam::TypeRegistry::Global());
        fs::create_directories(Folder());
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Folder(), ignored);
        });
        return Folder() / "file.json";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    const fs::path& path = FilePath();
    try {
        if (data[0] % 3 == 0) {
            gloam::ParseWav(body, "sounds/fuzz.wav");
            return 0;
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        if (data[0] % 3 == 1) {
            gloam::AnimationClip clip;
            clip.LoadFile(path, "clips/fuzz.json");
            return 0;
        }
        gloam::RuntimeOptions options;
        options.contentDir = Folder();
        gloam::Runtime runtime(options);
        gloam::World& world = runtime.GetWorld();
        auto asset = std::make_unique<gloam::AnimationControllerAsset>();
        asset->LoadFile(path, "controllers/fuzz.json");
        auto& loaded = static_cast<gloam::AnimationControllerAsset&>(
            world.AddAsset("Fuzz", std::move(asset), gloam::TypeInfoOf<gloam::AnimationControllerAsset>()));
        gloam::SceneObject& root = world.CreateObject("Root");
        world.CreateObject("Child", &root.GetTransform());
        auto& controller = root.AddComponent<gloam::AnimationController>();
        controller.controller = &loaded;
        for (const auto& state : loaded.states) {
            controller.Play(state.name);
            runtime.RunFrames(2, 0.25f);
        }
    } catch (const gloam::ContentError&) {
    }
    return 0;
}
