// The animation and audio steps of a frame: many clip players cross-fading, controllers writing
// field tracks, and sources playing, as a crowded level has them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/animation_controller.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/runtime/engine_types.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;

// Objects per benchmark, and the items counted per frame, so the item rate is object updates per
// second.
constexpr int kCount = 1000;

// The target of the controller's field track: the names "Lamp" and "intensity" must match those in
// Flicker.json.
class Lamp : public Component {
public:
    float intensity = 1.0f;
    void Describe(Schema& s) override { s.Field("intensity", intensity); }
};

RuntimeOptions BenchContent() {
    RuntimeOptions options;
    options.contentDir = std::filesystem::temp_directory_path() / "gloam-bench-animation";
    std::filesystem::create_directories(options.contentDir / "controllers");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a Runtime is made from these options. One track writes a field on the object itself,
    // the other the scale of its child "Bulb".
    std::ofstream(options.contentDir / "controllers" / "Flicker.json") << R"({"states": {"On": {"wrapMode": "Loop",
        "tracks": [{"component": "Lamp", "field": "intensity", "keys": [[0, 1], [0.5, 0.2], [1, 1]]},
                   {"path": "Bulb", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [2, 2, 2]]]}]}}})";
    return options;
}

// Every player switches between a walk and a run loop twice a second.
void BM_ClipPlayersCrossFading(benchmark::State& state) {
    Runtime runtime(BenchContent());
    std::vector<ClipPlayer*> players;
    for (int i = 0; i < kCount; ++i) {
        ClipPlayer& p = runtime.GetWorld().CreateObject("model").AddComponent<ClipPlayer>();
        p.clips = {{"Walk", {}, 1.0f, WrapMode::Loop, 1.0f}, {"Run", {}, 0.8f, WrapMode::Loop, 1.0f},
                   {"Hit", {}, 0.4f, WrapMode::Once, 1.0f}};
        p.Play("Walk");
        players.push_back(&p);
    }
    int frame = 0;
    for (auto _ : state) {
        // At 0.02 s a frame, 25 frames are half a second: frame 25 fades to Run, frame 50 back to
        // Walk. "Hit" is never played.
        if (++frame % 25 == 0)
            for (ClipPlayer* p : players) p->CrossFade(frame % 50 == 0 ? "Walk" : "Run");
        runtime.Frame(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ClipPlayersCrossFading);

void BM_ControllersWritingTracks(benchmark::State& state) {
    RegisterEngineTypes(TypeRegistry::Global());
    TypeRegistry::Global().AddComponent<Lamp>("Lamp");
    Runtime runtime(BenchContent());
    // The cast is unchecked, so "Flicker" has to stay a controller asset.
    auto& asset = static_cast<AnimationControllerAsset&>(runtime.GetContent().LoadAsset("Flicker"));
    for (int i = 0; i < kCount; ++i) {
        SceneObject& o = runtime.GetWorld().CreateObject("lamp");
        runtime.GetWorld().CreateObject("Bulb", &o.GetTransform());
        o.AddComponent<Lamp>();
        // The object is inactive while the controller is added, so its asset is set, and the lamp
        // and bulb exist, before the object becomes active again.
        o.SetActive(false);
        o.AddComponent<AnimationController>().controller = &asset;
        o.SetActive(true);
    }
    for (auto _ : state) runtime.Frame(0.02f);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ControllersWritingTracks);

void BM_AudioSourcesPlaying(benchmark::State& state) {
    Runtime runtime(BenchContent());
    auto clip = std::make_unique<AudioClip>();
    clip->MakeSilent(1.0f, 8000);
    // The world takes over the clip, leaving `clip` empty; all the sources share this one sound.
    Ref<AudioClip> sound(&static_cast<AudioClip&>(
        runtime.GetWorld().AddAsset("Hum", std::move(clip), TypeInfoOf<AudioClip>())));
    for (int i = 0; i < kCount; ++i) {
        AudioSource& s = runtime.GetWorld().CreateObject("source").AddComponent<AudioSource>();
        s.clip = sound;
        // Looping keeps the sources playing however many iterations the library chooses to run.
        s.loop = true;
        s.Play();
    }
    // Setup stays outside this loop, so only whole frames are timed, including the first one after
    // the sources start.
    for (auto _ : state) runtime.Frame(0.02f);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AudioSourcesPlaying);

}  // namespace
