// Creatures made from a template and destroyed, over and over: 50 alive at once on a floor, each
// destroyed 5 s after it was made and replaced by a new one in the next frame, for 3,600 physics steps at
// 50 Hz (one step per frame). After a warm-up of 6 s (every slot has made its first creature, and
// the first ones have been destroyed and replaced, so every list has grown to its size), every step
// is counted as one with a creation (a creature was made in it) or one without (walking, sensing,
// routines, delayed calls, the new creatures' OnStart, and the end-of-frame destruction of the
// creature a slot replaces). Steps without a creation should allocate nothing; steps with one
// allocate what the new creature itself is made of.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/counting_allocator.h"
#include "engine/assets/content.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/runtime/engine_types.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;

constexpr int kAlive = 50;
constexpr float kLifetime = 5.0f;    // seconds
constexpr float kStep = 0.02f;       // 50 Hz
constexpr int kSteps = 3600;
constexpr int kLifeSteps = 250;      // 5 s at 50 Hz
constexpr int kWarmUpSteps = 300;    // 6 s: every slot has made its first creature and the first have been replaced
// Slot i makes its first creature at i * 0.1 s, so one creature is made every fifth step from then on.
constexpr float kStagger = kLifetime / kAlive;

// What the creatures did in one run, so that the run can be checked for having done the work.
struct ChurnCounts {
    std::int64_t made = 0;
    std::int64_t started = 0;
    std::int64_t destroyed = 0;
    std::int64_t growls = 0;
    std::int64_t breaths = 0;
    std::int64_t sensed = 0;
    std::int64_t alive = 0;
};
ChurnCounts g_counts;

// Walks the creature's controller in a slow circle, with a little gravity to keep it on the floor.
class ChurnWalker : public Component {
public:
    float speed = 1.5f;      ///< metres per second
    float turnRate = 40.0f;  ///< degrees per second

    void Describe(Schema& s) override {
        s.Field("speed", speed);
        s.Field("turnRate", turnRate);
    }
    void OnStart() override { controller_ = Owner().GetComponent<CharacterController>(); }
    void OnFrame() override {
        if (!controller_) return;
        const float dt = Time::DeltaTime();
        GetTransform().Rotate(kUp, turnRate * dt);
        controller_->Move(GetTransform().Forward() * (speed * dt) + Vec3(0.0f, -1.0f, 0.0f) * dt);
    }

private:
    CharacterController* controller_ = nullptr;
};

// Turns the head from side to side.
class ChurnLook : public Component {
public:
    float sweep = 30.0f;  ///< degrees per second
    void Describe(Schema& s) override { s.Field("sweep", sweep); }
    void OnFrame() override {
        elapsed_ += Time::DeltaTime();
        if (elapsed_ > 1.0f) {
            elapsed_ = 0.0f;
            sweep = -sweep;
        }
        GetTransform().Rotate(kUp, sweep * Time::DeltaTime());
    }

private:
    float elapsed_ = 0.0f;
};

// Growls on a delayed call that schedules itself again, and breathes in a routine.
class ChurnLife : public Component {
public:
    float growlEvery = 0.7f;    ///< seconds
    float breatheEvery = 0.3f;  ///< seconds

    void Describe(Schema& s) override {
        s.Field("growlEvery", growlEvery);
        s.Field("breatheEvery", breatheEvery);
        s.Method("Growl", &ChurnLife::Growl);
        s.Routine("Breathe", &ChurnLife::Breathe);
    }
    void OnStart() override {
        ++g_counts.started;
        CallLater("Growl", growlEvery);
        StartRoutine("Breathe");
    }
    void OnEnable() override { ++g_counts.alive; }
    void OnDisable() override { --g_counts.alive; }
    void OnDestroy() override { ++g_counts.destroyed; }
    void Growl() {
        ++g_counts.growls;
        CallLater("Growl", growlEvery);
    }
    Routine Breathe() {
        for (;;) {
            co_await Seconds(breatheEvery);
            ++g_counts.breaths;
        }
    }
};

// Counts what its trigger sphere senses.
class ChurnSenses : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++g_counts.sensed; }
};

// Keeps kAlive creatures: each slot makes its first one after its stagger, destroys every creature
// it makes kLifetime seconds later, and makes the next one in the frame after it is gone.
class ChurnSpawner : public Component {
public:
    TemplateRef creature;
    float ringRadius = 12.0f;

    void Describe(Schema& s) override {
        s.Field("creature", creature);
        s.Field("ringRadius", ringRadius);
    }
    void OnFrame() override {
        const double now = Time::SinceStart();
        for (int i = 0; i < kAlive; ++i) {
            if (slots_[i] || now + 1e-6 < i * kStagger) continue;
            const float angle = 6.2831853f * static_cast<float>(i) / kAlive;
            const Vec3 at{ringRadius * std::cos(angle), 0.0f, ringRadius * std::sin(angle)};
            SceneObject* made = Instantiate(creature, at, Euler({0.0f, angle * 57.29578f, 0.0f}));
            if (!made) continue;
            Destroy(*made, kLifetime);
            slots_[i] = *made;
            ++g_counts.made;
        }
    }

private:
    Ref<SceneObject> slots_[kAlive];
};

constexpr const char* kLevel = R"({
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
    {"name": "Spawner",
     "components": [{"type": "ChurnSpawner", "fields": {"creature": "Creature"}}]}
  ]
})";

// A creature as the game makes them: a walking controller, a few components with per-frame work,
// one with a delayed call and a routine, a head, and a trigger sphere that senses the others.
constexpr const char* kCreature = R"({
  "name": "Creature", "tag": "Enemy", "layer": 0,
  "components": [
    {"type": "CharacterController", "fields": {"center": [0, 0.9, 0], "radius": 0.4, "height": 1.8}},
    {"type": "ChurnWalker", "fields": {"speed": 1.5, "turnRate": 40}},
    {"type": "ChurnLife", "fields": {"growlEvery": 0.7, "breatheEvery": 0.3}}
  ],
  "children": [
    {"name": "Head", "position": [0, 1.6, 0], "components": [{"type": "ChurnLook", "fields": {"sweep": 30}}]},
    {"name": "Senses", "position": [0, 0.9, 0],
     "components": [{"type": "SphereCollider", "fields": {"radius": 2.0, "isTrigger": true}},
                    {"type": "ChurnSenses"}]}
  ]
})";

RuntimeOptions ChurnContent() {
    static const std::filesystem::path root = [] {
        const auto dir = std::filesystem::temp_directory_path() / "gloam-bench-churn";
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        std::ofstream(dir / "scenes" / "ChurnLevel.json") << kLevel;
        std::ofstream(dir / "templates" / "Creature.json") << kCreature;
        std::ofstream(dir / "build.json") << R"({"scenes": ["ChurnLevel"]})";
        return dir;
    }();
    RegisterEngineTypes(TypeRegistry::Global());
    TypeRegistry& registry = TypeRegistry::Global();
    registry.AddComponent<ChurnWalker>("ChurnWalker");
    registry.AddComponent<ChurnLook>("ChurnLook");
    registry.AddComponent<ChurnLife>("ChurnLife");
    registry.AddComponent<ChurnSenses>("ChurnSenses");
    registry.AddComponent<ChurnSpawner>("ChurnSpawner");
    RuntimeOptions options;
    options.contentDir = root;
    options.fixedDeltaTime = kStep;
    options.bootHooks = false;
    return options;
}

// Steady-state allocations of one run, split by whether the step made a creature.
struct SteadyAllocations {
    std::size_t withCreation = 0;
    std::size_t stepsWithCreation = 0;
    std::size_t withoutCreation = 0;
    std::size_t stepsWithoutCreation = 0;
};

void BM_CreatureChurn(benchmark::State& state) {
    SteadyAllocations steady;
    std::int64_t aliveAtEnd = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_counts = {};
        steady = {};
        auto runtime = std::make_unique<Runtime>(ChurnContent());
        runtime->LoadSceneOrThrow("ChurnLevel");
        for (int step = 0; step < kWarmUpSteps; ++step) runtime->Frame(kStep);
        state.ResumeTiming();
        for (int step = kWarmUpSteps; step < kSteps; ++step) {
            const std::int64_t madeBefore = g_counts.made;
            const std::size_t before = bench::Allocations();
            runtime->Frame(kStep);
            const std::size_t allocations = bench::Allocations() - before;
            if (g_counts.made != madeBefore) {
                steady.withCreation += allocations;
                ++steady.stepsWithCreation;
            } else {
                steady.withoutCreation += allocations;
                ++steady.stepsWithoutCreation;
            }
        }
        state.PauseTiming();
        aliveAtEnd = g_counts.alive;
        runtime.reset();
        state.ResumeTiming();
    }
    // The run did the work: each slot made a creature in its first frame (frame 1, or 5 i) and again
    // every 251 frames (250 frames of life, then the frame after its destruction); every creature
    // started, 50 alive at the end, all destroyed with the runtime, and they sensed each other.
    std::int64_t expectedMade = 0;
    for (int i = 0; i < kAlive; ++i) expectedMade += (kSteps - std::max(1, 5 * i)) / (kLifeSteps + 1) + 1;
    if (g_counts.made != expectedMade || g_counts.started != expectedMade ||
        g_counts.destroyed != expectedMade || aliveAtEnd != kAlive) {
        state.SkipWithError("the creatures were not made, started and destroyed on schedule");
        return;
    }
    if (g_counts.growls == 0 || g_counts.breaths == 0 || g_counts.sensed == 0) {
        state.SkipWithError("the creatures' delayed calls, routines or senses did not run");
        return;
    }
    const auto per = [](std::size_t total, std::size_t steps) {
        return steps ? static_cast<double>(total) / static_cast<double>(steps) : 0.0;
    };
    state.counters["allocs/step"] = per(steady.withoutCreation, steady.stepsWithoutCreation);
    state.counters["allocs/creation step"] = per(steady.withCreation, steady.stepsWithCreation);
    state.counters["made"] = static_cast<double>(g_counts.made);
    state.counters["growls"] = static_cast<double>(g_counts.growls);
    state.counters["sensed"] = static_cast<double>(g_counts.sensed);
    // Seconds per steady step.
    state.counters["step"] = benchmark::Counter(static_cast<double>(kSteps - kWarmUpSteps),
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreatureChurn)->Unit(benchmark::kMillisecond);

}  // namespace
