// Hostile AI perception at scale: 10, 30 and 100 monsters on one level, all within range of the
// player, each doing its perception every physics step, beside the floor of the raw Bullet calls the
// same perception needs (one sphere overlap and one ray per monster) on the same library world.
//
// The perception is what the trigger sphere's relay runs when it reports the player inside: the
// monster's TriggerStay, which looks through its sight sphere and along its sight line. Both sides
// run in the same iteration, timed apart, so that a busy machine slows both alike; the counters give
// each side's cost per monster per step and their ratio, which the engine keeps within 1.3. A second
// benchmark times the whole physics step (the library's step, every trigger report and the
// perception) for the same levels. Allocations are counted once the level is steady; the target is 0.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/counting_allocator.h"
#include "engine/animation/clip_player.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/ai/hostile/perception_markers.h"
#include "game/game_module.h"

namespace {

using namespace gloam;
using bench::Allocations;
using Clock = std::chrono::steady_clock;

constexpr int kPlayerLayer = 8;
constexpr int kWallLayer = 9;
constexpr LayerMaskBits kPlayerMask = 1u << kPlayerLayer;
constexpr LayerMaskBits kWallMask = 1u << kWallLayer;
constexpr int kWarmUpSteps = 100;

RuntimeOptions EmptyContent() {
    RuntimeOptions options;
    options.contentDir = std::filesystem::temp_directory_path() / "gloam-bench-empty";
    options.bootHooks = false;
    return options;
}

void RegisterGameOnce() {
    static const bool registered = [] {
        game::RegisterGame(TypeRegistry::Global());
        return true;
    }();
    (void)registered;
}

// A square floor of 80 m with the player in its middle, a few walls that hide the player from some
// of the monsters, and `count` monsters on rings from 4 to 20 m round the player, each turned toward
// the player so that the player stands in its sight sphere (8.5 m ahead, 10 m round).
struct Level {
    Runtime runtime{EmptyContent()};
    World& world = runtime.GetWorld();
    SceneObject* player = nullptr;
    Collider* playerCollider = nullptr;
    std::vector<AdvancedAiEnemy*> monsters;
    std::vector<IdleSphere*> relays;

    explicit Level(int count) {
        RegisterGameOnce();
        world.SetLayerName(kPlayerLayer, "Player");
        world.SetLayerName(kWallLayer, "Walls");
        Box("Floor", {0, -0.5f, 0}, {80, 1, 80}, 0);
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * 1.047f + 0.3f;
            Box("Wall", {7.0f * std::cos(a), 1.0f, 7.0f * std::sin(a)}, {2.0f, 2.0f, 0.3f}, kWallLayer);
        }
        player = &world.CreateObject("Player");
        player->SetTag("Player");
        player->SetLayer(kPlayerLayer);
        player->GetTransform().SetPosition({0, 1, 0});
        playerCollider = &player->AddComponent<CapsuleCollider>();
        NavigationSystem::Of(world)->Build();

        for (int i = 0; i < count; ++i) {
            const float a = static_cast<float>(i) * 2.39996f;  // the golden angle spreads them evenly
            const float r = 4.0f + 16.0f * static_cast<float>(i % 10) / 9.0f;
            SceneObject& m = world.CreateObject("Monster" + std::to_string(i));
            m.GetTransform().SetPosition({r * std::cos(a), 1.0f, r * std::sin(a)});
            m.GetTransform().LookAt(Vec3(0, 1, 0));
            m.AddComponent<CapsuleCollider>();
            SceneObject& model = world.CreateObject("Model", &m.GetTransform());
            model.AddComponent<ClipPlayer>();
            world.CreateObject("_ProjectileOrigin", &m.GetTransform());
            AdvancedAiEnemy& ai = m.AddComponent<AdvancedAiEnemy>();
            ai.layers.mainTarget = static_cast<std::int32_t>(kPlayerMask);
            ai.layers.viewObstruction = static_cast<std::int32_t>(kWallMask);
            monsters.push_back(&ai);
        }
        // The first frame sets every monster up and builds its trigger sphere with the relay.
        runtime.Frame(0.02f);
        for (AdvancedAiEnemy* ai : monsters)
            if (ai->triggerChil) relays.push_back(ai->triggerChil->GetComponent<IdleSphere>());
    }

    void Box(const char* name, Vec3 at, Vec3 size, int layer) {
        SceneObject& o = world.CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = size;
    }

    // One step of every monster's perception of the player, as the relay delivers it.
    void Perceive() {
        for (IdleSphere* relay : relays) relay->OnTriggerStay(*playerCollider);
    }
};

// What the library's own calls find, the same on both sides: sight spheres that hold the player and
// sight lines that reach it.
struct Tally {
    std::size_t inSphere = 0;
    std::size_t clearLines = 0;
};

// A layer filter read from the object's user index, where the engine keeps its layer.
bool LayerIn(const btBroadphaseProxy* proxy, LayerMaskBits mask) {
    return (mask >> static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex()) & 1u;
}

struct RawOverlap : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*>& found;
    const btCollisionObject* probe;
    RawOverlap(std::vector<const btCollisionObject*>& f, const btCollisionObject* p) : found(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return LayerIn(proxy, kPlayerMask); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const btCollisionObject* other = w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (cp.getDistance() <= kTouching) found.push_back(other);
        return 0;
    }
};

struct RawRay : btCollisionWorld::ClosestRayResultCallback {
    RawRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return LayerIn(proxy, kWallMask); }
};

// The floor: for each monster, the sphere overlap on the player's layer and the sight line against
// the walls, straight on the library world the engine keeps for the level.
struct RawPerception {
    btCollisionWorld& world;
    btSphereShape sphere{10.0f};
    btCollisionObject probe;
    std::vector<const btCollisionObject*> found;
    std::vector<btVector3> centres;
    std::vector<btVector3> eyes;
    btVector3 target;

    explicit RawPerception(Level& level) : world(PhysicsSystem::Of(level.world)->Library().world) {
        probe.setCollisionShape(&sphere);
        for (const AdvancedAiEnemy* ai : level.monsters) {
            const Transform& t = ai->GetTransform();
            centres.push_back(ToBt(t.TransformPoint(ai->navigationRanges.viewSphereCenter)));
            eyes.push_back(ToBt(t.Position() + Vec3(0, ai->navigationRanges.lineOfSightHeight, 0)));
        }
        target = ToBt(level.player->GetTransform().Position());
        found.reserve(16);
    }

    Tally Perceive() {
        Tally t;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centres[i]));
            found.clear();
            RawOverlap overlap(found, &probe);
            world.contactTest(&probe, overlap);
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            if (found.empty()) continue;
            ++t.inSphere;
            RawRay ray(eyes[i], target);
            world.rayTest(eyes[i], target, ray);
            t.clearLines += ray.hasHit() ? 0 : 1;
        }
        return t;
    }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_AiPerception(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    RawPerception raw(level);
    // Until the monsters' reactions settle and every reused list has grown.
    for (int i = 0; i < kWarmUpSteps; ++i) {
        level.Perceive();
        raw.Perceive();
    }
    Clock::duration engineTime{}, rawTime{};
    std::size_t engineAllocations = 0;
    Tally tally;
    for (auto _ : state) {
        const std::size_t before = Allocations();
        const auto t0 = Clock::now();
        level.Perceive();
        const auto t1 = Clock::now();
        engineAllocations += Allocations() - before;
        tally = raw.Perceive();
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        rawTime += t2 - t1;
        benchmark::DoNotOptimize(tally);
    }
    const double perMonsterStep = static_cast<double>(state.iterations()) * count;
    state.counters["engine_ns/monster/step"] = Seconds(engineTime) * 1e9 / perMonsterStep;
    state.counters["raw_ns/monster/step"] = Seconds(rawTime) * 1e9 / perMonsterStep;
    state.counters["ratio"] = Seconds(engineTime) / std::max(Seconds(rawTime), 1e-12);
    state.counters["allocs/step"] = static_cast<double>(engineAllocations) / static_cast<double>(state.iterations());
    state.counters["inSphere"] = static_cast<double>(tally.inSphere);
    state.counters["clearLines"] = static_cast<double>(tally.clearLines);
    if (level.relays.size() != static_cast<std::size_t>(count)) state.SkipWithError("a monster built no trigger sphere");
}
BENCHMARK(BM_AiPerception)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// The whole physics step of the level: the monsters' OnPhysicsStep, the library's step, and every
// trigger report (each sphere holds the player, the floor, the walls and the other monsters).
void BM_AiPhysicsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Level level(count);
    for (int i = 0; i < kWarmUpSteps; ++i) level.world.RunPhysicsStep();
    const std::size_t before = Allocations();
    for (auto _ : state) level.world.RunPhysicsStep();
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs/step"] = static_cast<double>(Allocations() - before) / steps;
    // What the library keeps for the level: each pair a contact and an algorithm from its pools.
    state.counters["pairs"] = PhysicsSystem::Of(level.world)->Library().world.getPairCache()->getNumOverlappingPairs();
    state.counters["ns/monster/step"] =
        benchmark::Counter(steps * count * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AiPhysicsStep)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
