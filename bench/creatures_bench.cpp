// Ambient creatures over a player who comes and goes: a fly spawner and a rat spawner of 25 each at
// the middle of a floor, and a player who stands among them for 6 s and walks 100 m away for 4 s, over
// and over, for 60 s at 50 Hz. The flies wander in the air (TargetXYZ), the rats chase their ground
// targets with their moods (ActivateRat, TargetHorizontal); every creature's distance activator
// shows its body and listens for its spawner's recall. After a warm-up of one full cycle every frame
// is counted as a churn frame (a creature was made or removed, or a spawner counted one back, or it
// is the first frame of creatures made in the frame before: their OnStart and their clip players'
// first states) or a steady one. Steady frames should allocate nothing; churn frames allocate what a
// creature is made of.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/counting_allocator.h"
#include "bench/game_types.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/runtime/runtime.h"
#include "game/ai/characters/spawner.h"

namespace {

using namespace gloam;

constexpr float kStep = 0.02f;
constexpr int kCycle = 500;     // 10 s: 6 s near, 4 s away
constexpr int kNear = 300;
constexpr int kFrames = 3000;   // 60 s
constexpr int kWarmUp = kCycle;

constexpr const char* kLevel = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "scale": [80, 1, 80], "components": [{"type": "BoxCollider"}]},
  {"name": "Player", "tag": "Player", "position": [0, 1, 0]},
  {"id": "flyPoint", "name": "FlyPoint", "position": [3, 2.5, 0]},
  {"id": "ratPoint", "name": "RatPoint", "position": [-3, 0, 0]},
  {"name": "SpawnerFly", "components": [{"type": "Spawner", "fields": {
      "spawnPoints": ["flyPoint"], "enemyPrefabs": ["BenchFly"], "OllObjects": 25}}]},
  {"name": "SpawnerRat", "components": [{"type": "Spawner", "fields": {
      "spawnPoints": ["ratPoint"], "enemyPrefabs": ["BenchRat"], "OllObjects": 25}}]}
]})";

constexpr const char* kFly = R"({"id": "fly", "name": "BenchFly", "components": [
    {"type": "DistanseActivate", "fields": {"fly": true, "target": "body", "animtTarget": "body"}}],
  "children": [{"id": "body", "name": "Body", "components": [
      {"type": "TargetXYZ", "fields": {"wanderRadius": 1.5, "speed": 1.5, "pauseLength": 0.5}},
      {"type": "ClipPlayer", "fields": {"clip": "flap", "playAutomatically": false,
                                        "clips": [{"name": "flap", "length": 0.1, "wrapMode": "Loop"}]}}],
    "children": [{"name": "Model", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]}]}]})";

constexpr const char* kRat = R"({"id": "rat", "name": "BenchRat", "components": [
    {"type": "DistanseActivate", "fields": {"rat": true, "target": "body"}}],
  "children": [
    {"id": "body", "name": "Body", "components": [
        {"type": "ActivateRat", "fields": {"targ": "target", "target": "target", "durationRat": 2}},
        {"type": "ClipPlayer", "fields": {"clip": "walk", "clips": [
            {"name": "idle", "length": 2, "wrapMode": "Loop"}, {"name": "walk", "length": 0.5, "wrapMode": "Loop"},
            {"name": "run", "length": 0.25, "wrapMode": "Loop"}]}}],
      "children": [{"name": "Model", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Capsule"}}]}]},
    {"id": "target", "name": "RatTarget", "position": [0, 0, 1], "components": [
        {"type": "TargetHorizontal", "fields": {"wanderRadius": 4, "speed": 1.2, "pauseLength": 1}}]}]})";

RuntimeOptions CreatureContent() {
    static const std::filesystem::path root = [] {
        const auto dir = std::filesystem::temp_directory_path() / "gloam-bench-creatures";
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        std::ofstream(dir / "scenes" / "CreatureField.json") << kLevel;
        std::ofstream(dir / "templates" / "BenchFly.json") << kFly;
        std::ofstream(dir / "templates" / "BenchRat.json") << kRat;
        std::ofstream(dir / "build.json") << R"({"scenes": ["CreatureField"]})";
        bench::RegisterGameTypesOnce();
        return dir;
    }();
    RuntimeOptions options;
    options.contentDir = root;
    options.fixedDeltaTime = kStep;
    options.bootHooks = false;
    return options;
}

// What a spawner has out, so that a frame in which it changes counts as churn.
std::int64_t Outstanding(World& world) {
    std::int64_t out = 0;
    world.ForEachObjectOfType<Spawner>([&](Spawner* s) { out = out * 100 + s->ObjSpawn; });
    return out;
}

void BM_CreatureSpawners(benchmark::State& state) {
    std::size_t steadyAllocs = 0, steadyFrames = 0, churnAllocs = 0, churnFrames = 0, mostAlive = 0;
    for (auto _ : state) {
        state.PauseTiming();
        steadyAllocs = steadyFrames = churnAllocs = churnFrames = mostAlive = 0;
        auto runtime = std::make_unique<Runtime>(CreatureContent());
        runtime->LoadSceneOrThrow("CreatureField");
        World& world = runtime->GetWorld();
        Transform& player = world.Find("Player")->GetTransform();
        state.ResumeTiming();
        bool newborn = false;  ///< creatures were made in the frame before, and start in this one
        for (int frame = 0; frame < kFrames; ++frame) {
            player.SetPosition(frame % kCycle < kNear ? Vec3(0, 1, 0) : Vec3(100, 1, 0));
            const std::size_t objects = world.ObjectCount();
            const std::int64_t outstanding = Outstanding(world);
            const std::size_t before = bench::Allocations();
            runtime->Frame(kStep);
            const std::size_t allocations = bench::Allocations() - before;
            if (world.ObjectCount() > mostAlive) mostAlive = world.ObjectCount();
            const bool changed = world.ObjectCount() != objects || Outstanding(world) != outstanding;
            const bool churn = changed || newborn;
            newborn = world.ObjectCount() > objects;
            if (frame < kWarmUp) continue;
            if (churn) {
                churnAllocs += allocations;
                ++churnFrames;
            } else {
                steadyAllocs += allocations;
                ++steadyFrames;
            }
        }
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    // 50 creatures of 3 or 4 objects each came out beside the 6 objects of the level.
    if (mostAlive < 6 + 25 * 3 + 25 * 4) {
        state.SkipWithError("the spawners did not bring out their 50 creatures");
        return;
    }
    const auto per = [](std::size_t total, std::size_t frames) {
        return frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
    };
    state.counters["allocs/steady frame"] = per(steadyAllocs, steadyFrames);
    state.counters["allocs/churn frame"] = per(churnAllocs, churnFrames);
    state.counters["steady frames"] = static_cast<double>(steadyFrames);
    state.counters["frame"] = benchmark::Counter(static_cast<double>(kFrames),
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreatureSpawners)->Unit(benchmark::kMillisecond);

}  // namespace
