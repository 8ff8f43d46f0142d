// Physics through the engine next to the same work done with direct Bullet calls in the same run:
// ray casts, sphere overlaps, AI sight checks and trigger reporting among 1,000 colliders. The
// engine's layer should add at most 30% to the library's own cost.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "bench/counting_allocator.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;
using bench::Allocations;

constexpr int kGrid = 10;         // 10 x 10 x 10 boxes
constexpr float kSpacing = 3.0f;
constexpr int kQueries = 256;
constexpr int kMovers = 50;       // for trigger reporting: 50 volumes, 50 bodies, 900 static boxes

RuntimeOptions EmptyContent() {
    RuntimeOptions options;
    options.contentDir = std::filesystem::temp_directory_path() / "gloam-bench-empty";
    return options;
}

Vec3 GridPoint(int i) {
    return Vec3(static_cast<float>(i % kGrid), static_cast<float>((i / kGrid) % kGrid),
                static_cast<float>(i / (kGrid * kGrid))) * kSpacing;
}

struct Probe {
    Vec3 origin;
    Vec3 direction;
};

std::vector<Probe> Probes() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0.0f, kSpacing * kGrid), dir(-1.0f, 1.0f);
    std::vector<Probe> out;
    for (int i = 0; i < kQueries; ++i) {
        Vec3 d{dir(rng), dir(rng), dir(rng)};
        if (glm::length(d) < 0.1f) d = kForward;
        out.push_back({{pos(rng), pos(rng), pos(rng)}, glm::normalize(d)});
    }
    return out;
}

// 1,000 static boxes in the engine.
struct EngineBoxes {
    Runtime runtime{EmptyContent()};
    EngineBoxes() {
        World& w = runtime.GetWorld();
        for (int i = 0; i < kGrid * kGrid * kGrid; ++i) {
            SceneObject& o = w.CreateObject("box");
            o.GetTransform().SetPosition(GridPoint(i));
            o.AddComponent<BoxCollider>();
        }
        runtime.Frame(0.02f);
    }
};

// The same boxes straight in Bullet.
struct RawBoxes {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // The world set up as the engine sets up its own: static boxes asleep, only moving things updated.
    RawBoxes() {
        world.setForceUpdateAllAabbs(false);
        for (int i = 0; i < kGrid * kGrid * kGrid; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&box);
            const Vec3 p = GridPoint(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    ~RawBoxes() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

void BM_EngineRaycast(benchmark::State& state) {
    EngineBoxes scene;
    const auto probes = Probes();
    int hits = 0;
    for (auto _ : state) {
        for (const Probe& p : probes) {
            RaycastHit hit;
            hits += Physics::Raycast(p.origin, p.direction, &hit, 50.0f) ? 1 : 0;
            benchmark::DoNotOptimize(hit);
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_EngineRaycast);

void BM_RawRaycast(benchmark::State& state) {
    RawBoxes scene;
    const auto probes = Probes();
    int hits = 0;
    for (auto _ : state) {
        for (const Probe& p : probes) {
            const btVector3 from(p.origin.x, p.origin.y, p.origin.z);
            const Vec3 e = p.origin + p.direction * 50.0f;
            const btVector3 to(e.x, e.y, e.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            scene.world.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_RawRaycast);

void BM_EngineOverlapSphere(benchmark::State& state) {
    EngineBoxes scene;
    const auto probes = Probes();
    std::size_t found = 0;
    const std::size_t allocationsBefore = Allocations();
    for (auto _ : state)
        for (const Probe& p : probes) found += Physics::OverlapSphere(p.origin, 4.0f).size();
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    // The returning form: one vector per call that finds anything.
    state.counters["allocs/query"] = static_cast<double>(Allocations() - allocationsBefore) /
                                     static_cast<double>(state.iterations() * kQueries);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_EngineOverlapSphere);

// Collects each touching object once, in a stable order, as the engine's query does.
struct RawOverlap : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*> found;
    const btCollisionObject* probe = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const btCollisionObject* other = w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (cp.getDistance() <= 1e-3f) found.push_back(other);
        return 0;
    }
};

void BM_RawOverlapSphere(benchmark::State& state) {
    RawBoxes scene;
    const auto probes = Probes();
    btSphereShape sphere(4.0f);
    std::size_t found = 0;
    for (auto _ : state) {
        for (const Probe& p : probes) {
            btCollisionObject probe;
            probe.setCollisionShape(&sphere);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.origin.x, p.origin.y, p.origin.z)));
            RawOverlap cb;
            cb.probe = &probe;
            scene.world.contactTest(&probe, cb);
            std::sort(cb.found.begin(), cb.found.end());
            cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
            found += cb.found.size();
        }
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_RawOverlapSphere);

// AI sight at the floor: 100 AIs among the 1,000 boxes, each physics step a sphere overlap of radius
// 10 that looks for the player on its layer alone and a line test from the AI to the player that
// stops at the first box or the player. Both sides do the same work on the same geometry: the raw
// side filters layers in its callbacks as the engine does, collects each touching object once, and
// counts the same things, which must come out equal or the benchmark fails.
constexpr int kSightAIs = 100;
constexpr float kSightRadius = 10.0f;
constexpr int kPlayerLayer = 8;

// Between boxes, so that no AI or player starts inside one.
Vec3 GapPoint(int cell) { return GridPoint(cell) + Vec3(kSpacing * 0.5f); }
const Vec3 kPlayerAt = GapPoint(4 + 4 * kGrid + 4 * kGrid * kGrid);

std::vector<Vec3> SightAIs() {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> cell(0, kGrid * kGrid * kGrid - 1);
    std::vector<Vec3> out;
    for (int i = 0; i < kSightAIs; ++i) out.push_back(GapPoint(cell(rng)));
    return out;
}

struct SightTally {
    std::size_t overlapped = 0;   ///< colliders found by all the overlaps of a step
    std::size_t lineHits = 0;     ///< line tests that met anything
    std::size_t playerSeen = 0;   ///< line tests whose first hit was the player
    bool operator==(const SightTally&) const = default;
};

struct EngineSight : EngineBoxes {
    Collider* player = nullptr;
    std::vector<Collider*> found;  ///< reused from call to call, as an AI keeps its own
    EngineSight() {
        SceneObject& p = runtime.GetWorld().CreateObject("player");
        p.SetLayer(kPlayerLayer);
        p.GetTransform().SetPosition(kPlayerAt);
        player = &p.AddComponent<SphereCollider>();
        runtime.Frame(0.02f);
    }
    SightTally Step(const std::vector<Vec3>& ais) {
        SightTally t;
        for (const Vec3& ai : ais) {
            t.overlapped += Physics::OverlapSphere(ai, kSightRadius, found, 1u << kPlayerLayer);
            RaycastHit hit;
            if (Physics::Linecast(ai, kPlayerAt, &hit)) {
                ++t.lineHits;
                t.playerSeen += hit.collider == player ? 1 : 0;
            }
        }
        return t;
    }
};

// What an object's user index holds on the raw side: its layer.
bool RawLayerIn(const btBroadphaseProxy* proxy, LayerMaskBits mask) {
    return (mask >> static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex()) & 1u;
}

struct RawSightOverlap : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*>& found;
    const btCollisionObject* probe;
    LayerMaskBits mask;
    RawSightOverlap(std::vector<const btCollisionObject*>& f, const btCollisionObject* p, LayerMaskBits m)
        : found(f), probe(p), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RawLayerIn(proxy, mask); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const btCollisionObject* other = w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (cp.getDistance() <= 1e-3f) found.push_back(other);
        return 0;
    }
};

struct RawSightRay : btCollisionWorld::ClosestRayResultCallback {
    RawSightRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return RawLayerIn(proxy, kDefaultRaycastLayers); }
};

struct RawSight : RawBoxes {
    btSphereShape playerShape{0.5f};
    btCollisionObject player;
    btSphereShape sightShape{kSightRadius};
    std::vector<const btCollisionObject*> found;
    RawSight() {
        for (auto& o : objects) o->setUserIndex(0);
        player.setCollisionShape(&playerShape);
        player.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(kPlayerAt.x, kPlayerAt.y, kPlayerAt.z)));
        player.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        player.setUserIndex(kPlayerLayer);
        world.addCollisionObject(&player, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    ~RawSight() { world.removeCollisionObject(&player); }
    SightTally Step(const std::vector<Vec3>& ais) {
        SightTally t;
        const btVector3 target(kPlayerAt.x, kPlayerAt.y, kPlayerAt.z);
        for (const Vec3& ai : ais) {
            const btVector3 from(ai.x, ai.y, ai.z);
            btCollisionObject probe;
            probe.setCollisionShape(&sightShape);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), from));
            found.clear();
            RawSightOverlap overlap(found, &probe, 1u << kPlayerLayer);
            world.contactTest(&probe, overlap);
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            t.overlapped += found.size();
            RawSightRay ray(from, target);
            world.rayTest(from, target, ray);
            if (ray.hasHit()) {
                ++t.lineHits;
                t.playerSeen += ray.m_collisionObject == &player ? 1 : 0;
            }
        }
        return t;
    }
};

// Runs `side` one step per iteration; fails unless every step tallies what `other` does.
template <class Side, class Other>
void RunSight(benchmark::State& state) {
    const auto ais = SightAIs();
    const SightTally expected = Other().Step(ais);
    Side side;
    side.Step(ais);  // lets the reused buffers grow before counting
    SightTally got;
    const std::size_t allocationsBefore = Allocations();
    for (auto _ : state) {
        got = side.Step(ais);
        benchmark::DoNotOptimize(got);
    }
    const std::size_t allocations = Allocations() - allocationsBefore;
    if (!(got == expected)) {
        state.SkipWithError("the engine and the library disagree on what the AIs see");
        return;
    }
    const double queries = static_cast<double>(state.iterations()) * 2.0 * kSightAIs;
    state.counters["overlapped"] = static_cast<double>(got.overlapped);
    state.counters["lineHits"] = static_cast<double>(got.lineHits);
    state.counters["playerSeen"] = static_cast<double>(got.playerSeen);
    state.counters["allocs/query"] = static_cast<double>(allocations) / queries;
    state.SetItemsProcessed(state.iterations() * 2 * kSightAIs);
}

void BM_EngineSight(benchmark::State& state) { RunSight<EngineSight, RawSight>(state); }
BENCHMARK(BM_EngineSight);

void BM_RawSight(benchmark::State& state) { RunSight<RawSight, EngineSight>(state); }
BENCHMARK(BM_RawSight);

// Trigger reporting: 50 kinematic spheres swing in and out of 50 trigger boxes among 900 static
// boxes, one physics step per iteration, every enter, stay and leave counted.
Vec3 SwingPosition(int mover, std::int64_t step) {
    const Vec3 base = GridPoint(mover * 20);
    return base + Vec3(0.0f, 0.0f, 1.4f * std::sin(static_cast<float>(step) * 0.2f + static_cast<float>(mover)));
}

std::int64_t g_reports = 0;

class CountReports : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++g_reports; }
    void OnTriggerStay(Collider&) override { ++g_reports; }
    void OnTriggerLeave(Collider&) override { ++g_reports; }
};

void BM_EngineTriggerReports(benchmark::State& state) {
    Runtime runtime(EmptyContent());
    World& w = runtime.GetWorld();
    std::vector<Transform*> movers;
    for (int i = 0; i < kGrid * kGrid * kGrid; ++i) {
        SceneObject& o = w.CreateObject("c");
        o.GetTransform().SetPosition(GridPoint(i) + Vec3(0.0f, 0.0f, 0.0f));
        if (i % 20 == 0) {
            o.AddComponent<BoxCollider>().isTrigger = true;
            o.AddComponent<CountReports>();
            SceneObject& m = w.CreateObject("m");
            m.GetTransform().SetPosition(SwingPosition(i / 20, 0));
            m.AddComponent<SphereCollider>().radius = 0.3f;
            m.AddComponent<PhysicsBody>().isKinematic = true;
            movers.push_back(&m.GetTransform());
        } else if (i % 20 != 10) {
            o.AddComponent<BoxCollider>();
        }
    }
    runtime.Frame(0.02f);
    std::int64_t step = 0;
    g_reports = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < movers.size(); ++i) movers[i]->SetPosition(SwingPosition(static_cast<int>(i), step));
        w.RunPhysicsStep();
    }
    state.counters["reports"] = static_cast<double>(g_reports) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineTriggerReports);

void BM_RawTriggerReports(benchmark::State& state) {
    RawBoxes scene;  // the grid, then swapped below for the same mix as the engine's
    for (auto& o : scene.objects) scene.world.removeCollisionObject(o.get());
    scene.objects.clear();
    btSphereShape sphere(0.3f);
    std::vector<btCollisionObject*> movers;
    std::vector<std::unique_ptr<btCollisionObject>> owned;
    for (int i = 0; i < kGrid * kGrid * kGrid; ++i) {
        const Vec3 p = GridPoint(i);
        if (i % 20 == 10) continue;
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&scene.box);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        if (i % 20 == 0) {
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setActivationState(DISABLE_DEACTIVATION);
            scene.world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            // A kinematic body, as Bullet has them: a massless rigid body moved by the program.
            auto m = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &sphere));
            const Vec3 q = SwingPosition(i / 20, 0);
            m->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(q.x, q.y, q.z)));
            m->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            m->setActivationState(DISABLE_DEACTIVATION);
            scene.world.addRigidBody(m.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            movers.push_back(m.get());
            owned.push_back(std::move(m));
        } else {
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setActivationState(ISLAND_SLEEPING);
            scene.world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        owned.push_back(std::move(o));
    }
    // The pair bookkeeping any reporting needs: this step's touching trigger pairs against the last.
    using Pair = std::pair<const btCollisionObject*, const btCollisionObject*>;
    std::vector<Pair> last, now;
    std::int64_t step = 0, reports = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const Vec3 q = SwingPosition(static_cast<int>(i), step);
            movers[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(q.x, q.y, q.z)));
            scene.world.updateSingleAabb(movers[i]);
        }
        scene.world.stepSimulation(0.02f, 0, 0.02f);
        now.clear();
        for (int i = 0; i < scene.dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = scene.dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 1e-3f;
            if (!touching || (m->getBody0()->hasContactResponse() && m->getBody1()->hasContactResponse())) continue;
            now.emplace_back(std::min(m->getBody0(), m->getBody1()), std::max(m->getBody0(), m->getBody1()));
        }
        std::sort(now.begin(), now.end());
        std::size_t j = 0;
        for (const Pair& p : now) {
            for (; j < last.size() && last[j] < p; ++j) ++reports;  // leaves, to the volume
            if (j < last.size() && last[j] == p) ++j;
            ++reports;  // an enter or a stay, to the volume
            benchmark::DoNotOptimize(p);
        }
        reports += static_cast<std::int64_t>(last.size() - std::min(j, last.size()));
        std::swap(last, now);
    }
    for (auto& o : owned) {
        if (auto* rb = btRigidBody::upcast(o.get())) scene.world.removeRigidBody(rb);
        else scene.world.removeCollisionObject(o.get());
    }
    state.counters["reports"] = static_cast<double>(reports) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RawTriggerReports);

// Trigger reporting in a wide level: 60 trigger spheres of 35 m over 300 kinematic spheres that
// wander through them, 3,600 steps per iteration (a minute of play at 60 steps a second). Both sides
// do the same work: move the spheres, step the world, find every pair that began or stopped touching
// and call one stay listener per trigger for each sphere inside it. The engine's counts of enters
// and leaves (and stays) must equal the library's, or the benchmark fails. The engine may take at
// most one and a half times the library's time here.
constexpr int kWideTriggers = 60;
constexpr int kWideMovers = 300;
constexpr int kWideSteps = 3600;
constexpr float kWideRadius = 35.0f;
constexpr float kWideMoverRadius = 0.5f;

Vec3 WideTrigger(int i) { return Vec3(20.0f + 40.0f * static_cast<float>(i % 10), 0.0f, 30.0f + 66.0f * static_cast<float>(i / 10)); }

// Each sphere swings on its own ellipse across a 400 m square, slowly enough to stay a while.
Vec3 WideMover(int i, int step) {
    const float f = static_cast<float>(i);
    const float t = static_cast<float>(step) * 0.01f * (0.5f + 0.5f * std::fmod(f * 0.618f, 1.0f));
    const Vec3 centre(std::fmod(f * 37.0f, 400.0f), 0.0f, std::fmod(f * 91.0f, 400.0f));
    return centre + Vec3(60.0f * std::sin(t + f), 0.0f, 45.0f * std::cos(t * 0.7f + f));
}

struct WideCounts {
    std::int64_t enters = 0, leaves = 0, stays = 0;
    bool operator==(const WideCounts&) const = default;
};

class WideListener : public Component {
public:
    WideCounts* counts = nullptr;
    void OnTriggerEnter(Collider&) override { ++counts->enters; }
    void OnTriggerStay(Collider&) override { ++counts->stays; }
    void OnTriggerLeave(Collider&) override { ++counts->leaves; }
};

constexpr float kWideStep = 0.02f;  // the engine's fixed step

struct EngineWide {
    WideCounts counts;
    Runtime runtime{EmptyContent()};
    std::vector<Transform*> movers;
    EngineWide() {
        World& w = runtime.GetWorld();
        for (int i = 0; i < kWideTriggers; ++i) {
            SceneObject& o = w.CreateObject("volume");
            o.GetTransform().SetPosition(WideTrigger(i));
            auto& sphere = o.AddComponent<SphereCollider>();
            sphere.radius = kWideRadius;
            sphere.isTrigger = true;
            o.AddComponent<WideListener>().counts = &counts;
        }
        for (int i = 0; i < kWideMovers; ++i) {
            SceneObject& m = w.CreateObject("mover");
            m.GetTransform().SetPosition(WideMover(i, 0));
            m.AddComponent<SphereCollider>().radius = kWideMoverRadius;
            m.AddComponent<PhysicsBody>().isKinematic = true;
            movers.push_back(&m.GetTransform());
        }
        Step(0);  // the scene's first step builds what it is made of, which is setting up, not stepping
    }
    void Step(int step) {
        for (int i = 0; i < kWideMovers; ++i) movers[i]->SetPosition(WideMover(i, step));
        runtime.GetWorld().RunPhysicsStep();
    }
    WideCounts Run() {
        for (int step = 1; step <= kWideSteps; ++step) Step(step);
        return counts;
    }
};

// The library's side: the same objects, and the pair bookkeeping any reporting needs, this step's
// touching trigger pairs merged against the last step's.
struct RawListener {
    WideCounts* counts = nullptr;
    virtual ~RawListener() = default;
    virtual void OnStay(const btCollisionObject&) { ++counts->stays; }
};

struct RawWide {
    WideCounts counts;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape volumeShape{kWideRadius}, moverShape{kWideMoverRadius};
    std::vector<std::unique_ptr<btCollisionObject>> volumes;
    std::vector<std::unique_ptr<btRigidBody>> movers;
    std::vector<RawListener> listeners{kWideTriggers};

    RawWide() {
        world.setForceUpdateAllAabbs(false);
        for (int i = 0; i < kWideTriggers; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&volumeShape);
            const Vec3 p = WideTrigger(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setActivationState(DISABLE_DEACTIVATION);
            listeners[i].counts = &counts;
            o->setUserPointer(&listeners[i]);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::KinematicFilter);
            volumes.push_back(std::move(o));
        }
        for (int i = 0; i < kWideMovers; ++i) {
            auto m = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &moverShape));
            const Vec3 q = WideMover(i, 0);
            m->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(q.x, q.y, q.z)));
            m->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            m->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(m.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::StaticFilter);
            movers.push_back(std::move(m));
        }
        Step(0);
    }
    ~RawWide() {
        for (auto& m : movers) world.removeRigidBody(m.get());
        for (auto& o : volumes) world.removeCollisionObject(o.get());
    }
    using Pair = std::pair<const btCollisionObject*, const btCollisionObject*>;  // volume, mover
    std::vector<Pair> last, now;

    WideCounts Run() {
        for (int step = 1; step <= kWideSteps; ++step) Step(step);
        return counts;
    }
    void Step(int step) {
        for (int i = 0; i < kWideMovers; ++i) {
            const Vec3 q = WideMover(i, step);
            movers[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(q.x, q.y, q.z)));
        }
        world.stepSimulation(kWideStep, 0, kWideStep);
        now.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            for (int p = 0; p < m->getNumContacts() && !touching; ++p)
                touching = m->getContactPoint(p).getDistance() <= 1e-3f;
            if (!touching) continue;
            const bool volumeFirst = !m->getBody0()->hasContactResponse();
            now.emplace_back(volumeFirst ? m->getBody0() : m->getBody1(), volumeFirst ? m->getBody1() : m->getBody0());
        }
        std::sort(now.begin(), now.end());
        std::size_t j = 0;
        for (const Pair& p : now) {
            for (; j < last.size() && last[j] < p; ++j) ++counts.leaves;
            if (j < last.size() && last[j] == p) {
                ++j;
                static_cast<RawListener*>(p.first->getUserPointer())->OnStay(*p.second);
            } else {
                ++counts.enters;
            }
        }
        counts.leaves += static_cast<std::int64_t>(last.size() - std::min(j, last.size()));
        std::swap(last, now);
    }
};

// Runs a fresh scene of `Side` per iteration, its building untimed, and fails unless `Other` finds
// the same enters, leaves and stays.
template <class Side, class Other>
void WideTriggers(benchmark::State& state) {
    WideCounts counts;
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Side>();
        state.ResumeTiming();
        const std::size_t allocationsBefore = Allocations();
        counts = scene->Run();
        allocations = Allocations() - allocationsBefore;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    const WideCounts other = Other().Run();
    if (!(counts == other)) {
        state.SkipWithError("the engine and the library found different enters, leaves or stays");
        return;
    }
    state.counters["enters"] = static_cast<double>(counts.enters);
    state.counters["leaves"] = static_cast<double>(counts.leaves);
    state.counters["stays"] = static_cast<double>(counts.stays);
    // What the engine keeps between steps is allocated once a pair begins, never per step.
    state.counters["allocs/step"] = static_cast<double>(allocations) / kWideSteps;
}

void BM_EngineWideTriggers(benchmark::State& state) { WideTriggers<EngineWide, RawWide>(state); }
BENCHMARK(BM_EngineWideTriggers)->Unit(benchmark::kMillisecond);

void BM_RawWideTriggers(benchmark::State& state) { WideTriggers<RawWide, EngineWide>(state); }
BENCHMARK(BM_RawWideTriggers)->Unit(benchmark::kMillisecond);

}  // namespace
