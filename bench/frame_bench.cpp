// The frame loop's own cost, each next to its floor: the same work done with plain C++ calls in
// the same run. The engine's frame over live components should cost at most 3x the plain loop.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/messages.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;

constexpr int kCount = 10000;

class Ticker : public Component {
public:
    void OnFrame() override { ++ticks; }
    void GotHit(float damage) { health -= damage; }
    void Describe(Schema& s) override {
        s.Field("ticks", ticks);
        s.Message("GotHit", &Ticker::GotHit);
    }
    std::int64_t ticks = 0;
    float health = 100.0f;
};

RuntimeOptions EmptyContent() {
    RuntimeOptions options;
    options.contentDir = std::filesystem::temp_directory_path() / "gloam-bench-empty";
    return options;
}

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

void BM_SendMessage(benchmark::State& state) {
    World world;
    SceneObject& target = world.CreateObject("target");
    target.AddComponent<Ticker>();
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(target, "GotHit", 1.0f));
}
BENCHMARK(BM_SendMessage);

void BM_DirectCall(benchmark::State& state) {
    World world;
    Ticker& t = world.CreateObject("target").AddComponent<Ticker>();
    Ticker* volatile target = &t;
    for (auto _ : state) {
        target->GotHit(1.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCall);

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
