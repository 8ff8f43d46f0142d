// The frame loop's own cost, each next to its floor in the same run. The engine's frame over live
// components should cost at most 3x the plain loop of the same components' OnFrame; an empty frame
// over objects with no per-frame work should cost at most 1.2x an empty frame with no objects.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;

constexpr int kCount = 10000;

class Ticker : public Component {
public:
    void OnFrame() override { ++ticks; }
    void Describe(Schema& s) override {
        s.Field("ticks", ticks);
    }
    std::int64_t ticks = 0;
};

RuntimeOptions EmptyContent() {
    RuntimeOptions options;
    options.contentDir = std::filesystem::temp_directory_path() / "gloam-bench-empty";
    return options;
}

// A full runtime frame (every system's step included) over 10,000 live components. Both this and
// its floor, BM_PlainVirtualLoop, make the same 10,000 OnFrame calls per iteration; the rest of
// the frame must not walk the objects.
void BM_EngineFrame(benchmark::State& state) {
    Runtime runtime(EmptyContent());
    for (int i = 0; i < kCount; ++i) runtime.GetWorld().CreateObject("t").AddComponent<Ticker>();
    runtime.Frame(0.02f);  // starts every component
    for (auto _ : state) runtime.Frame(0.02f);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EngineFrame);

// The floor: the same 10,000 components' OnFrame called through a plain loop of virtual calls.
void BM_PlainVirtualLoop(benchmark::State& state) {
    World world;
    std::vector<Component*> components;
    for (int i = 0; i < kCount; ++i) components.push_back(&world.CreateObject("t").AddComponent<Ticker>());
    for (auto _ : state) {
        for (Component* c : components) c->OnFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

class Idle : public Component {};

// A full runtime frame over 10,000 objects with a component each and no per-frame work. Its floor,
// BM_EmptyFrame, runs the same frame over no objects: both do the same (no) component work, so
// the difference is what the objects' mere presence costs a frame.
void BM_EmptyFrameIdleObjects(benchmark::State& state) {
    Runtime runtime(EmptyContent());
    for (int i = 0; i < kCount; ++i) runtime.GetWorld().CreateObject("idle").AddComponent<Idle>();
    runtime.Frame(0.02f);  // starts every component; the base callbacks drop them from the passes
    for (auto _ : state) runtime.Frame(0.02f);
}
BENCHMARK(BM_EmptyFrameIdleObjects);

void BM_EmptyFrame(benchmark::State& state) {
    Runtime runtime(EmptyContent());
    runtime.Frame(0.02f);
    for (auto _ : state) runtime.Frame(0.02f);
}
BENCHMARK(BM_EmptyFrame);


class Waiter : public Component {
public:
    Routine Wait() {
        for (;;) co_await NextFrame();
    }
};

// One frame in which `range(0)` routines each resume once.
void BM_RoutineResume(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        Waiter& w = world.CreateObject("w").AddComponent<Waiter>();
        w.StartRoutine(w.Wait());
    }
    for (auto _ : state) {
        world.AdvanceTime(0.02f);
        world.RunScheduled();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutineResume)->Arg(1000);

// The floor for resuming: the same coroutines resumed by hand, once each.
void BM_PlainCoroutineResume(benchmark::State& state) {
    World world;
    std::vector<Routine> routines;
    Waiter& w = world.CreateObject("w").AddComponent<Waiter>();
    for (int i = 0; i < state.range(0); ++i) routines.push_back(w.Wait());
    for (auto& r : routines) r.GetHandle().resume();
    for (auto _ : state)
        for (auto& r : routines) r.GetHandle().resume();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainCoroutineResume)->Arg(1000);

}  // namespace
