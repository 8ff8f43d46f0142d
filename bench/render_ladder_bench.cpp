// The quality ladder: frames of the game's own scenes drawn offscreen at 1280x720 with Mesa's
// software OpenGL on 4 threads (LP_NUM_THREADS, unless the environment sets it), at every quality
// level from 0 Fastest to 5 Fantastic. The views: `Showcase` as it loads, and three fixed views of
// the sewer (down the first tunnel, across the cistern to the key's lamp, and along the last
// tunnel to the shaft's lamp), with the game paused so that every frame draws the same picture.
// Reported per run:
//   ms_per_frame   wall time of the renderer's frame, its GL work finished, the median of the timed
//                  frames (the ladder's figure)
//   budget_ms      the level's budget: Fastest 8, Good 16, Fantastic 33 (0: no budget of its own)
//   pct_*          the share of each pass (shadow map, opaque, transparent, effects, gui), from
//                  frames that finish each pass before the next
// With GLOAM_LADDER_SHOTS=DIR each run also writes its picture as DIR/VIEW_LEVEL.png, to compare the
// levels' looks (tools/compare_shots.py). Skipped where no offscreen OpenGL exists.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/game_types.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/display.h"
#include "engine/render/graphics_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUpFrames = 3;
constexpr int kTimedFrames = 30;

// The software renderer reads its thread count when the first context is made: before any bench.
const bool kPinnedThreads = [] { return setenv("LP_NUM_THREADS", "4", 0) == 0; }();

struct View {
    const char* name;
    const char* scene;
    bool placed;  ///< false: the scene's own camera as it loads
    Vec3 at;      ///< the player's feet
    float yaw;    ///< degrees; 0 faces +z, 90 faces +x
    float pitch;  ///< degrees of the camera, down positive
};

constexpr View kViews[] = {
    {"Showcase", "Showcase", false, {}, 0.0f, 0.0f},
    {"SewerTunnel", "Sewers", true, {0.0f, 1.0f, 3.0f}, 0.0f, 4.0f},
    {"SewerCistern", "Sewers", true, {17.0f, 1.0f, 30.0f}, 90.0f, 2.0f},
    {"SewerShaft", "Sewers", true, {-18.0f, 1.0f, 51.0f}, 270.0f, -4.0f},
};

double BudgetMs(int level) {
    switch (level) {
        case 0: return 8.0;
        case 3: return 16.0;
        case 5: return 33.0;
        default: return 0.0;
    }
}

// Puts the player at the view and stops time, so that nothing moves between the timed frames. The
// scene first plays for a few seconds, so that what its start fades in or out has settled.
void Place(Runtime& runtime, const View& view) {
    World& world = runtime.GetWorld();
    runtime.RunFrames(250, 0.02f);
    Time::SetTimeScale(0.0f);
    if (!view.placed) return;
    SceneObject* player = world.FindWithTag("Player");
    SceneObject* camera = world.FindWithTag("MainCamera");
    if (player) {
        player->GetTransform().SetPosition(view.at);
        player->GetTransform().SetEulerAnglesWorld({0.0f, view.yaw, 0.0f});
    }
    if (camera) camera->GetTransform().SetLocalEulerAngles({view.pitch, 0.0f, 0.0f});
}

void BM_RenderLadder(benchmark::State& state) {
    (void)kPinnedThreads;
    bench::RegisterGameTypesOnce();
    const View& view = kViews[state.range(0)];
    const int level = static_cast<int>(state.range(1));
    state.SetLabel(std::string(view.name) + " " + QualitySettings::Names()[static_cast<std::size_t>(level)]);

    RuntimeOptions options;
    options.contentDir = GLOAM_SOURCE_CONTENT;
    options.configDir = std::filesystem::temp_directory_path() / "gloam-bench-ladder" / "config";
    options.dataDir = std::filesystem::temp_directory_path() / "gloam-bench-ladder" / "data";
    try {
        options.graphics = GraphicsContext::CreateOffscreen(kWidth, kHeight);
    } catch (const GraphicsError& e) {
        state.SkipWithError(e.what());
        return;
    }
    Runtime runtime(options);
    runtime.Boot();
    if (!runtime.LoadScene(view.scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    Place(runtime, view);
    Renderer* renderer = runtime.GetWorld().GetSystem<Renderer>();
    Display* display = runtime.GetWorld().GetSystem<Display>();
    if (!renderer || !display) {
        state.SkipWithError("the run has no renderer");
        return;
    }
    display->SetQualityLevel(level);
    runtime.RunFrames(kWarmUpFrames, 0.02f);

    // Frames one at a time, for the median: a frame that another process on the machine slowed
    // down does not move it.
    std::vector<double> frameSeconds;
    RenderPassTimes passes;
    passes.perPass = true;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kTimedFrames; ++i) {
            RenderPassTimes one;
            renderer->SetPassTimes(&one);
            runtime.RunFrames(1, 0.02f);
            frameSeconds.push_back(one.total);
            sum += one.total;
        }
        renderer->SetPassTimes(&passes);
        runtime.RunFrames(kTimedFrames, 0.02f);
        renderer->SetPassTimes(nullptr);
        state.SetIterationTime(sum / kTimedFrames);
    }
    if (const char* shots = std::getenv("GLOAM_LADDER_SHOTS")) {
        std::filesystem::create_directories(shots);
        WritePng(renderer->ReadFrame(), std::filesystem::path(shots) / (std::string(view.name) + "_" + std::to_string(level) + ".png"));
    }
    std::sort(frameSeconds.begin(), frameSeconds.end());
    state.counters["ms_per_frame"] = frameSeconds.empty() ? 0.0 : 1000.0 * frameSeconds[frameSeconds.size() / 2];
    state.counters["budget_ms"] = BudgetMs(level);
    for (std::size_t p = 0; p < static_cast<std::size_t>(RenderPass::Count); ++p) {
        const auto pass = static_cast<RenderPass>(p);
        state.counters[std::string("pct_") + RenderPassName(pass)] =
            passes.total > 0.0 ? 100.0 * passes.Seconds(pass) / passes.total : 0.0;
    }
}

void LadderArguments(benchmark::internal::Benchmark* b) {
    for (int v = 0; v < static_cast<int>(std::size(kViews)); ++v)
        for (int level = 0; level <= 5; ++level) b->Args({v, level});
}
BENCHMARK(BM_RenderLadder)->Apply(LadderArguments)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
