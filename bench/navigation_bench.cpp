// A crowd of 200 agents walking back and forth across an open floor, through the engine and with
// direct DetourCrowd calls on the same navigation mesh in the same run.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <filesystem>
#include <vector>

#include "engine/navigation/navigation.h"
#include "engine/physics/colliders.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;

constexpr int kAgents = 200;
constexpr float kHalf = 30.0f;  // a 60 m x 60 m floor

RuntimeOptions EmptyContent() {
    RuntimeOptions options;
    options.contentDir = std::filesystem::temp_directory_path() / "gloam-bench-empty";
    return options;
}

// Agents start in a column on the west side and walk to the east side and back.
Vec3 Start(int i) { return {-kHalf + 4.0f + static_cast<float>(i % 10) * 1.5f, 0.0f, -kHalf + 3.0f + static_cast<float>(i / 10) * 2.7f}; }
// Both legs keep the agent's own row, so only x changes. Agent 57 starts at x -15.5, z -13.5 and
// its east goal is x 22.5. The easternmost goal, for i % 10 == 9, is x 25.5, still inside the 30 m
// half width.
Vec3 Goal(int i, bool east) {
    const Vec3 s = Start(i);
    return east ? Vec3(s.x + 38.0f, 0.0f, s.z) : s;
}

struct Floor {
    Runtime runtime{EmptyContent()};
    Floor() {
        SceneObject& floor = runtime.GetWorld().CreateObject("Floor");
        // The box is 1 m thick, so centring it at -0.5 puts its top at y = 0, the height Start and
        // Goal use.
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = {2 * kHalf, 1, 2 * kHalf};
        // Build comes after the collider is added, since the floor is the only geometry the mesh
        // can come from.
        NavigationSystem::Of(runtime.GetWorld())->Build();
    }
    NavigationSystem& Nav() { return *NavigationSystem::Of(runtime.GetWorld()); }
};

void BM_EngineCrowd(benchmark::State& state) {
    Floor scene;
    World& w = scene.runtime.GetWorld();
    std::vector<NavAgent*> agents;
    // Holds the leg each agent is on. It must match the destination set below, because arrival
    // flips it to choose the next goal.
    std::vector<bool> east(kAgents, true);
    for (int i = 0; i < kAgents; ++i) {
        SceneObject& o = w.CreateObject("Agent");
        o.GetTransform().SetPosition(Start(i));
        NavAgent& a = o.AddComponent<NavAgent>();
        a.radius = 0.4f;
        a.stoppingDistance = 0.5f;
        a.SetDestination(Goal(i, true));
        // These pointers are kept while later agents are created, so the loop relies on components
        // staying at their addresses.
        agents.push_back(&a);
    }
    NavigationSystem& nav = scene.Nav();
    for (auto _ : state) {
        nav.Advance(0.02f, 0.02f);
        for (int i = 0; i < kAgents; ++i) {
            NavAgent& a = *agents[static_cast<std::size_t>(i)];
            // A pending path is passed over, so a distance that may not belong to the new goal yet
            // can't count as an arrival and turn the agent round again.
            if (!a.PathPending() && a.RemainingDistance() <= a.stoppingDistance) {
                east[static_cast<std::size_t>(i)] = !east[static_cast<std::size_t>(i)];
                a.SetDestination(Goal(i, east[static_cast<std::size_t>(i)]));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_EngineCrowd);

// The same crowd on the same mesh, straight on DetourCrowd, with the same arrival test.
void BM_RawCrowd(benchmark::State& state) {
    // Declared before the crowd, which borrows its mesh and query, so the scene outlives it.
    Floor scene;
    dtNavMeshQuery* query = scene.Nav().Query();
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(kAgents + 56, 2.0f, scene.Nav().Mesh());
    // The library hands out a const pointer, so the settings are copied, changed and written back
    // to slot 0, the slot the zeroed agent parameters select.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    const dtQueryFilter* filter = crowd->getFilter(0);
    std::vector<int> ids;
    std::vector<bool> east(kAgents, true);
    std::vector<Vec3> targets;
    // Snaps the goal to the mesh before asking for a path. It indexes ids and targets, so both
    // need an entry for i before the first call.
    auto request = [&](int i) {
        const Vec3 g = Goal(i, east[static_cast<std::size_t>(i)]);
        const float p[3] = {g.x, g.y, g.z};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(p, extents, filter, &ref, nearest);
        crowd->requestMoveTarget(ids[static_cast<std::size_t>(i)], ref, nearest);
        // Arrival is measured to the snapped point, not to the raw goal, whose height may differ
        // from the mesh surface.
        targets[static_cast<std::size_t>(i)] = {nearest[0], nearest[1], nearest[2]};
    };
    for (int i = 0; i < kAgents; ++i) {
        dtCrowdAgentParams p{};
        p.radius = 0.4f;
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 3.5f;
        // With a 0.4 m radius this gives 4.8 m, and the path optimization range below gives 12 m.
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.separationWeight = 2.0f;
        const Vec3 s = Start(i);
        const float pos[3] = {s.x, s.y, s.z};
        ids.push_back(crowd->addAgent(pos, &p));
        targets.emplace_back(0.0f);
        request(i);
    }
    for (auto _ : state) {
        crowd->update(0.02f, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(ids[static_cast<std::size_t>(i)]);
            // A new request takes updates to resolve. Until then the agent is skipped, the
            // counterpart of PathPending on the engine side.
            if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
            const Vec3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
            if (glm::length(targets[static_cast<std::size_t>(i)] - at) <= 0.5f) {
                east[static_cast<std::size_t>(i)] = !east[static_cast<std::size_t>(i)];
                request(i);
            }
        }
    }
    // Freed while the scene's mesh and query still exist.
    dtFreeCrowd(crowd);
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_RawCrowd);

}  // namespace
