// The worst level the game carries: 30 hostile monsters on their rounds and 50 live creatures from
// their spawners, with the player walking a square loop of 40 m through them (W, D, S, A for 8 s
// each, again and again), headless and without rendering, on one core. After a warm-up of 20 s of
// game time (every spawner has made its batch, the monsters have met the player), 60 s of game time
// are run and reported as:
//   sim_per_wall   simulated seconds per wall second (goal: 20 or more)
//   pct_*          the share of the frame's wall time per part of the engine, from the frame's
//                  timing hook: ai (the components' OnStart and OnFrame: the AI controllers, the
//                  creatures, the player), routines (delayed calls and routines, most of them the
//                  AIs'), physics (the steps with their trigger reports, where the AIs perceive),
//                  navigation, animation, audio, other_systems (the remaining systems' step 7) and
//                  dispatch (input, time, pointer, GUI and the end of frame)
//   allocs_per_frame  heap allocations per frame once steady (the target is 0)
//   monsters, creatures  what was live at the end, so that the run is seen to have done the work
#include <benchmark/benchmark.h>

#include <sched.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "bench/counting_allocator.h"
#include "bench/game_types.h"
#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/runtime/frame_timings.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 0.02f;
constexpr int kWarmUpFrames = 1000;    // 20 s
constexpr int kMeasuredFrames = 3000;  // 60 s
constexpr double kLegSeconds = 8.0;

// The loop, leg after leg, for longer than the run.
std::vector<ScriptedEvent> LoopWalk(double seconds) {
    const Key legs[] = {Key::W, Key::D, Key::S, Key::A};
    std::vector<ScriptedEvent> events;
    int leg = 0;
    for (double t = 0.1; t < seconds; t += kLegSeconds, ++leg) {
        ScriptedEvent down;
        down.time = t;
        down.key = legs[leg % 4];
        ScriptedEvent up = down;
        up.time = t + kLegSeconds - 0.05;
        up.kind = ScriptedEvent::Kind::KeyUp;
        events.push_back(down);
        events.push_back(up);
    }
    return events;
}

// The whole run is one frame loop, on the core the benchmark started on.
void PinToOneCore() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

void BM_WorstLevel(benchmark::State& state) {
    PinToOneCore();
    bench::RegisterGameTypesOnce();
    for (auto _ : state) {
        RuntimeOptions options;
        options.contentDir = GLOAM_SOURCE_CONTENT;
        options.configDir = std::filesystem::temp_directory_path() / "gloam-bench-worst" / "config";
        options.dataDir = std::filesystem::temp_directory_path() / "gloam-bench-worst" / "data";
        Runtime runtime(options);
        runtime.Boot();
        if (!runtime.LoadScene("WorstLevel")) {
            state.SkipWithError("the scene WorstLevel did not load");
            return;
        }
        runtime.GetInput().SetScript(LoopWalk((kWarmUpFrames + kMeasuredFrames) * kDt + kLegSeconds));
        World& world = runtime.GetWorld();
        for (int i = 0; i < kWarmUpFrames; ++i) runtime.Frame(kDt);

        FrameTimings timings;
        runtime.SetFrameTimings(&timings);
        const std::size_t allocationsBefore = bench::Allocations();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kMeasuredFrames; ++i) runtime.Frame(kDt);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const std::size_t allocations = bench::Allocations() - allocationsBefore;
        runtime.SetFrameTimings(nullptr);

        const double total = timings.Total();
        auto pct = [&](double seconds) { return total > 0 ? 100.0 * seconds / total : 0.0; };
        const double navigation = timings.AdvanceOf<NavigationSystem>(world);
        const double animation = timings.AdvanceOf<AnimationSystem>(world);
        const double audio = timings.AdvanceOf<AudioSystem>(world);
        const double advance = timings.seconds[FrameTimings::Advance];
        const double dispatch = timings.seconds[FrameTimings::Input] + timings.seconds[FrameTimings::Time] +
                                timings.seconds[FrameTimings::Pointer] + timings.seconds[FrameTimings::Present] +
                                timings.seconds[FrameTimings::Destruction];
        state.counters["sim_per_wall"] = kMeasuredFrames * kDt / wall;
        state.counters["pct_ai"] = pct(timings.seconds[FrameTimings::Components]);
        state.counters["pct_routines"] = pct(timings.seconds[FrameTimings::Scheduled]);
        state.counters["pct_physics"] = pct(timings.seconds[FrameTimings::Physics]);
        state.counters["pct_navigation"] = pct(navigation);
        state.counters["pct_animation"] = pct(animation);
        state.counters["pct_audio"] = pct(audio);
        state.counters["pct_other_systems"] = pct(advance - navigation - animation - audio);
        state.counters["pct_dispatch"] = pct(dispatch);
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kMeasuredFrames;
        state.counters["monsters"] = static_cast<double>(world.FindObjectsOfTypeName("AdvancedAiEnemy").size());
        state.counters["creatures"] = static_cast<double>(world.FindObjectsOfTypeName("DistanseActivate").size());
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_WorstLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
