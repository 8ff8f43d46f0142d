/*
 * Builds a navigation mesh from two box platforms and checks the paths found on it and the agents
 * that walk them. Each test places its geometry and jump links, calls Build, then creates agents,
 * sets destinations and steps the world. A new destination is pending until the next step finds
 * its path, so tests step before they read distance or status. The platforms' tops lie at y = 0,
 * and one step is 0.02 seconds unless a test passes its own frame time.
 */
#include <functional>

#include "engine/navigation/navigation.h"
#include "engine/physics/colliders.h"
#include "tests/engine/core/core_test_support.h"

namespace gloam::test {
namespace {

// Two platforms with a 3 m gap between them: "West" from x = -12 to 0 and "East" from x = 3 to 12.
class Navigation : public CoreTest {
protected:
    // Each box is 1 m high with its centre at -0.5, which puts the tops at y = 0. Both reach from
    // z = -4 to 4. The mesh isn't built here, so that a test can add links first.
    Navigation() {
        Platform("West", {-6, -0.5f, 0}, {12, 1, 8});
        Platform("East", {7.5f, -0.5f, 0}, {9, 1, 8});
    }
    void Platform(std::string name, Vec3 center, Vec3 size) {
        SceneObject& o = Make(std::move(name));
        o.GetTransform().SetPosition(center);
        o.AddComponent<BoxCollider>().size = size;
    }
    // The link object is left where Make puts it, so its two points can be given in world
    // coordinates. The tests add their links before they call Build.
    JumpLink& Link(Vec3 from, Vec3 to) {
        JumpLink& link = Make("Link").AddComponent<JumpLink>();
        link.startPoint = from;
        link.endPoint = to;
        return link;
    }
    // The position is set before the component is added, so the agent starts out on the mesh at
    // that point.
    NavAgent& Agent(Vec3 at) {
        SceneObject& o = Make("Agent");
        o.GetTransform().SetPosition(at);
        return o.AddComponent<NavAgent>();
    }
    NavigationSystem& nav() { return *NavigationSystem::Of(world); }
    // Steps frames until `done` or the limit; returns the frames stepped.
    template <class F>
    int StepUntil(F done, int limit = 600) {
        // The condition is tested before each step, so one that already holds steps nothing.
        // Reaching the limit isn't a failure here: the caller must check the outcome itself. The
        // default of 600 frames is 12 seconds.
        int frames = 0;
        while (!done() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(Navigation, AnAgentReachesItsDestinationAndStopsWithinItsStoppingDistance) {
    ASSERT_TRUE(nav().Build());
    NavAgent& agent = Agent({-10, 0, 0});
    agent.stoppingDistance = 1.5f;
    agent.speed = 4.0f;
    const Vec3 goal{-1, 0, 2};
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_TRUE(agent.PathPending());
    // While the path is pending the distance is infinite, so a test such as remaining <= stopping
    // distance can't pass by mistake before there is a path.
    EXPECT_EQ(agent.RemainingDistance(), std::numeric_limits<float>::infinity());
    Step();
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    // The straight way from (-10, 0, 0) to (-1, 0, 2) is about 9.22 m. The tolerance leaves room
    // for what the agent walked in this first step.
    EXPECT_NEAR(agent.RemainingDistance(), glm::length(goal - Vec3(-10, 0, 0)), 0.5f);

    StepUntil([&] { return agent.RemainingDistance() <= agent.stoppingDistance; });
    Step(50);  // it stays where it stopped
    const Vec3 at = agent.GetTransform().Position();
    EXPECT_LE(glm::length(at - goal), 1.5f + 0.1f);
    // The lower bound catches an agent that reports the right distance but coasts on toward the
    // goal.
    EXPECT_GT(glm::length(at - goal), 0.8f);
    // Stopping at the stopping distance doesn't use up the path; it stays there and complete.
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
    EXPECT_LE(agent.RemainingDistance(), 1.5f);
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
    // Turned toward where it walked (+X).
    EXPECT_GT(agent.GetTransform().Forward().x, 0.7f);
}

// Sets its agent's destination to the target's position every physics step or every frame, as a
// chasing monster does.
class Chaser : public Component {
public:
    // Plain pointers that are not owned. The hooks use them without a null check, so both must be
    // set before the next step and stay valid until the chaser is destroyed.
    NavAgent* agent = nullptr;
    Transform* target = nullptr;
    bool everyStep = true;
    void OnPhysicsStep() override {
        if (everyStep) agent->SetDestination(target->Position());
    }
    void OnFrame() override {
        if (!everyStep) agent->SetDestination(target->Position());
    }
};

// Stopping distance holds however often the destination is set (several physics steps in a frame
// set it several times): at a target that stands, and at one that walks away and then stops. Right
// after the same point is set again, the path reads as found.
TEST_F(Navigation, AChasingAgentStopsAtItsStoppingDistance) {
    struct Case {
        const char* name;
        bool everyStep;
        float frameTime;
        Vec3 targetVelocity;  ///< metres per second for the first two seconds, then it stands
    };
    const Case cases[] = {
        {"every physics step, standing target", true, 0.05f, Vec3(0.0f)},
        {"every frame, standing target", false, kDt, Vec3(0.0f)},
        {"every physics step, target walks away then stops", true, 0.05f, Vec3(1.5f, 0, 0.5f)},
        {"every frame, target walks away then stops", false, kDt, Vec3(1.5f, 0, 0.5f)},
    };
    ASSERT_TRUE(nav().Build());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& agent = Agent({-10, 0, 0});
        agent.stoppingDistance = 1.5f;
        agent.speed = 4.0f;
        SceneObject& target = Make("Target");
        target.GetTransform().SetPosition({-6, 0, 0});
        Chaser& chaser = Make("Chaser").AddComponent<Chaser>();
        chaser.agent = &agent;
        chaser.target = &target.GetTransform();
        chaser.everyStep = c.everyStep;
        float nearest = std::numeric_limits<float>::infinity();
        const bool moving = c.targetVelocity != Vec3(0.0f);
        // Each case runs for 6 seconds, about 300 frames at the default time or 120 at 0.05. A
        // walking target covers 3 m in x and 1 m in z during the first two, which leaves four for
        // the agent to catch up and settle.
        const int frames = static_cast<int>(6.0f / c.frameTime);
        for (int frame = 0; frame < frames; ++frame) {
            if (frame * c.frameTime < 2.0f)
                target.GetTransform().SetPosition(target.GetTransform().Position() + c.targetVelocity * c.frameTime);
            // About 0.6 seconds in, with agent and target still well apart. A walking target was
            // moved just above, so its position is a new destination and the path is pending.
            if (frame == frames / 10) {
                // On the way: the same point again keeps the path found; a new one is pending until
                // the next move.
                agent.SetDestination(target.GetTransform().Position());
                EXPECT_EQ(agent.PathPending(), moving);
                const float straight = glm::length(agent.GetTransform().Position() - target.GetTransform().Position());
                if (!moving) {
                    // Nothing stands on the platform, so the path is a straight line and its
                    // length is the distance between the two.
                    EXPECT_NEAR(agent.RemainingDistance(), straight, 0.1f);
                }
            }
            Step(1, c.frameTime);
            // Keeps the closest approach of the whole run. An agent that overshoots and comes back
            // would pass the check on the final distance, but not this one.
            nearest = std::min(nearest, glm::length(agent.GetTransform().Position() - target.GetTransform().Position()));
        }
        const float apart = glm::length(agent.GetTransform().Position() - target.GetTransform().Position());
        EXPECT_NEAR(apart, 1.5f, 0.15f);
        EXPECT_GT(nearest, 1.5f - 0.15f);
        EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
        // What the chase reads right after setting the destination again.
        agent.SetDestination(target.GetTransform().Position());
        EXPECT_FALSE(agent.PathPending());
        EXPECT_TRUE(agent.HasPath());
        EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
        EXPECT_NEAR(agent.RemainingDistance(), apart, 0.1f);
        EXPECT_LE(agent.RemainingDistance(), agent.stoppingDistance);
        // The chaser holds pointers to the other two, so all three go before the world is stepped
        // again.
        world.Destroy(chaser.Owner());
        world.Destroy(target);
        world.Destroy(agent.Owner());
        Step();
    }
}

// A destination just inside the mesh's edge is reached: the edge is where an agent's centre may go,
// not a wall to keep a radius from.
TEST_F(Navigation, AnAgentSentNextToTheMeshEdgeReachesTheEndOfItsPath) {
    ASSERT_TRUE(nav().Build());
    struct Case {
        const char* name;
        Vec3 outside;  ///< a point off the mesh beyond the edge
        Vec3 inward;   ///< unit vector from the edge into the mesh
    };
    const Case cases[] = {
        {"the edge at the gap", {1, 0, 0}, {-1, 0, 0}},
        {"the side edge", {-5, 0, 5}, {0, 0, -1}},
        {"the corner", {1, 0, 5}, glm::normalize(Vec3(-1, 0, -1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit edge;
        // Sampling from a point off the mesh gives the nearest point on its edge, so the test
        // needs no fixed number for where the edge lies. From the corner point that is about 2.1
        // m, within the 3 m allowed.
        ASSERT_TRUE(NavMesh::SamplePosition(c.outside, edge, 3.0f));
        // Five centimetres inside the edge, far less than an agent's radius.
        const Vec3 goal = edge.position + c.inward * 0.05f;
        NavAgent& agent = Agent({-8, 0, 0});
        ASSERT_TRUE(agent.SetDestination(goal));
        StepUntil([&] { return agent.HasPath() && agent.RemainingDistance() <= 0.01f; }, 400);
        // Further frames show that the agent stays there and isn't pushed back from the edge.
        Step(20);
        EXPECT_LT(glm::length(agent.GetTransform().Position() - goal), 0.05f);
        EXPECT_LE(agent.RemainingDistance(), 0.05f);
        world.Destroy(agent.Owner());
        Step();
    }
}

TEST_F(Navigation, StoppedOrPausedAgentsStandStill) {
    ASSERT_TRUE(nav().Build());
    NavAgent& agent = Agent({-10, 0, 0});
    agent.SetDestination({-2, 0, 0});
    Step(20);
    agent.Stop();
    // Gives the agent a tenth of a second to come to rest before its position is taken as the
    // reference.
    Step(5);
    const Vec3 stoppedAt = agent.GetTransform().Position();
    Step(20);
    EXPECT_LT(glm::length(agent.GetTransform().Position() - stoppedAt), 0.01f);
    // Stop keeps the path, which is why Resume below needs no new destination.
    EXPECT_TRUE(agent.HasPath());
    // The agent is allowed to walk again while no time passes, so the pause alone must hold it.
    // The scale is a static setting, and it is put back before the last check.
    Time::SetTimeScale(0.0f);
    agent.Resume();
    Step(20);
    EXPECT_LT(glm::length(agent.GetTransform().Position() - stoppedAt), 0.01f);
    Time::SetTimeScale(1.0f);
    Step(20);
    EXPECT_GT(agent.GetTransform().Position().x, stoppedAt.x + 0.5f);
}

// Every setting of an agent changed while it walks takes effect at once. Each agent walks east
// from (-10, 0, 0) for half a second before its setting changes.
TEST_F(Navigation, SettingsChangedWhileAnAgentWalksTakeEffect) {
    // Just the areaMask case has a goal beyond the gap. The other goals lie on the west platform
    // and never need this link.
    Link({-0.7f, 0, 0}, {3.7f, 0, 0});
    ASSERT_TRUE(nav().Build());
    const Vec3 west{-10, 0, 0};
    struct Case {
        const char* name;
        Vec3 goal;
        // Applied once while the agent walks. The second function then steps the world by itself,
        // because each setting needs its own time to show.
        std::function<void(NavAgent&)> change;
        std::function<void(NavAgent&)> observe;  ///< steps frames and checks
    };
    const Case cases[] = {
        {"speed", {-1, 0, 0}, [](NavAgent& a) { a.speed = 1.0f; },
         [&](NavAgent& a) {
             Step(30);
             EXPECT_NEAR(glm::length(a.Velocity()), 1.0f, 0.1f);
         }},
        {"acceleration", {-1, 0, 0},
         [&](NavAgent& a) {
             // Turning round makes the agent brake, and that shows the new value: 0.6 seconds at
             // 0.5 m/s² take off 0.3 m/s, so from more than 2.5 it's still above 2 toward +X.
             a.acceleration = 0.5f;
             a.SetDestination(west);
         },
         [&](NavAgent& a) {
             Step(30);  // turning back takes seven seconds at 0.5 m/s²
             EXPECT_GT(a.Velocity().x, 2.0f);
         }},
        {"angularSpeed", {-1, 0, 0},
         [&](NavAgent& a) {
             // The new goal lies behind and to the side, so the agent has to turn a long way and
             // the limit is what holds it: 10 degrees per second for 0.6 seconds is 6 degrees,
             // with half a degree of margin.
             a.angularSpeed = 10.0f;
             a.SetDestination({-10, 0, 3});
         },
         [&](NavAgent& a) {
             const Vec3 forward = a.GetTransform().Forward();
             Step(30);  // at most 6 degrees
             EXPECT_GT(glm::dot(a.GetTransform().Forward(), forward), std::cos(glm::radians(6.5f)));
         }},
        {"stoppingDistance", {-1, 0, 0}, [](NavAgent& a) { a.stoppingDistance = 6.0f; },
         [&](NavAgent& a) {
             // The goal is at x = -1, so a stopping distance of 6 ends the walk near x = -7. The
             // check allows up to -6.
             Step(30);
             EXPECT_LT(glm::length(a.Velocity()), 0.05f);
             EXPECT_LT(a.GetTransform().Position().x, -6.0f);
             EXPECT_TRUE(a.HasPath());
         }},
        {"radius: braking begins two radii from the end", {-1, 0, 0}, [](NavAgent& a) { a.radius = 2.0f; },
         [&](NavAgent& a) {
             // With a radius of 2 the braking starts 4 m before the end, so at 2 m the agent must
             // already be well below its walking speed.
             StepUntil([&] { return a.RemainingDistance() <= 2.0f; });
             EXPECT_LT(glm::length(a.Velocity()), 2.5f);
         }},
        {"baseOffset", {-1, 0, 0}, [](NavAgent& a) { a.baseOffset = 0.5f; },
         [&](NavAgent& a) {
             // Read before any step, while the transform still has the height for the old offset.
             const float ground = a.GetTransform().Position().y;
             Step(5);
             EXPECT_NEAR(a.GetTransform().Position().y, ground + 0.5f, 0.02f);
             EXPECT_GT(a.Velocity().x, 2.0f);  // still on its way, not placed again
         }},
        {"areaMask", {8, 0, 0}, [](NavAgent& a) { a.areaMask = 1 << kWalkableArea; },
         [&](NavAgent& a) {
             // The distance runs to the end of the partial path at the platform's edge and not to
             // the goal at x = 8, so it does fall to zero.
             StepUntil([&] { return a.HasPath() && a.RemainingDistance() <= 0.1f; }, 400);
             EXPECT_LT(a.GetTransform().Position().x, 0.0f);  // did not take the jump link
             EXPECT_EQ(a.PathStatus(), NavPathStatus::Partial);
         }},
        {"updateRotation", {-1, 0, 0},
         [&](NavAgent& a) {
             a.updateRotation = false;
             a.SetDestination({-10, 0, 3});
         },
         [&](NavAgent& a) {
             // The agent walks back and to the side meanwhile, so the forward direction would
             // change if the agent still set it.
             const Vec3 forward = a.GetTransform().Forward();
             Step(30);
             EXPECT_GT(glm::dot(a.GetTransform().Forward(), forward), 0.9999f);
         }},
        {"isStopped", {-1, 0, 0}, [](NavAgent& a) { a.isStopped = true; },
         [&](NavAgent& a) {
             // A tenth of a second is enough to halt, and the path stays for a later start.
             Step(5);
             EXPECT_LT(glm::length(a.Velocity()), 0.05f);
             EXPECT_TRUE(a.HasPath());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& agent = Agent(west);
        ASSERT_TRUE(agent.SetDestination(c.goal));
        Step(25);
        // Makes sure that the setting changes on an agent in full walk. The checks on speed and
        // turning would mean nothing for one that hadn't started.
        ASSERT_GT(agent.Velocity().x, 2.5f);
        c.change(agent);
        c.observe(agent);
        world.Destroy(agent.Owner());
        Step();
    }
}

TEST_F(Navigation, AnAgentMovedByTheGameWalksOnFromWhereItWasPut) {
    ASSERT_TRUE(nav().Build());
    NavAgent& agent = Agent({-10, 0, 0});
    agent.SetDestination({-2, 0, 0});
    Step(10);
    // Much further than the agent could walk in one step, so the new place can only be taken over
    // and not reached.
    agent.GetTransform().SetPosition({-6, 0, 3});
    Step();
    EXPECT_LT(glm::length(agent.GetTransform().Position() - Vec3(-6, 0, 3)), 0.2f);
    // No destination is set again: the agent has to find its way from the new place to the old
    // goal by itself.
    StepUntil([&] { return agent.HasPath() && agent.RemainingDistance() <= 0.1f; });
    EXPECT_LT(glm::length(agent.GetTransform().Position() - Vec3(-2, 0, 0)), 0.2f);
}

TEST_F(Navigation, AnUnreachablePointGivesAPartialPath) {
    ASSERT_TRUE(nav().Build());
    NavPath path;
    // True means that some path was found, not that it reaches the goal, so the status has to be
    // read as well.
    ASSERT_TRUE(nav().CalculatePath({-10, 0, 0}, {8, 0, 0}, 1, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners.front().x, -10.0f, 0.1f);
    EXPECT_LT(path.corners.back().x, 0.0f);  // ends at the edge of the west platform
    EXPECT_GT(path.corners.back().x, -1.0f);

    NavAgent& agent = Agent({-10, 0, 0});
    agent.SetDestination({8, 0, 0});
    Step(2);
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Partial);

    // No mesh lies near x = 40, so there isn't even a partial path. The call overwrites the status
    // left in the same object by the search before.
    EXPECT_FALSE(nav().CalculatePath({-10, 0, 0}, {40, 0, 0}, 1, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    // The refusal comes at once, without a step, and also drops the partial path the agent was
    // following.
    EXPECT_FALSE(agent.SetDestination({40, 0, 0}));
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Invalid);
    EXPECT_FALSE(agent.HasPath());
}

TEST_F(Navigation, TheNearestPointOnTheMeshWithinARadius) {
    ASSERT_TRUE(nav().Build());
    NavMeshHit hit;
    // Over the gap, nearer the west platform, whose walkable edge is an agent radius in from its side.
    ASSERT_TRUE(NavMesh::SamplePosition({1, 0.3f, 0}, hit, 2.0f));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, -0.5f, 0.25f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
    // The distance includes the height: about 1.5 m across and 0.3 m down give roughly 1.53 m.
    // That is inside the radius of 2 and outside the radius of 1 tried next.
    EXPECT_NEAR(hit.distance, glm::length(hit.position - Vec3(1, 0.3f, 0)), 1e-4f);
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0.3f, 0}, hit, 1.0f));
    // A miss writes to the result too, so the true from the first call doesn't remain.
    EXPECT_FALSE(hit.hit);
}

TEST_F(Navigation, AgentsCrossJumpLinksAndPathsTakeThemOnlyWhenTheAreaMaskAllows) {
    // The walkable edges are near x = -0.5 and 3.5, so both ends of the link lie about 0.2 m
    // inside the mesh of their platform.
    Link({-0.7f, 0, 0}, {3.7f, 0, 0});
    ASSERT_TRUE(nav().Build());
    NavPath path;
    ASSERT_TRUE(nav().CalculatePath({-10, 0, 0}, {8, 0, 0}, kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Without the jump area in the mask the same two points give just the part up to the gap.
    nav().CalculatePath({-10, 0, 0}, {8, 0, 0}, 1 << kWalkableArea, path);
    EXPECT_EQ(path.status, NavPathStatus::Partial);

    NavAgent& agent = Agent({-10, 0, 0});
    agent.SetDestination({8, 0, 0});
    StepUntil([&] { return agent.IsOnJumpLink(); });
    // StepUntil also returns when its limit runs out, so this stops the test before it reads a
    // link the agent isn't on.
    ASSERT_TRUE(agent.IsOnJumpLink());
    // Taken while the agent is still crossing, since the link is its current one just for that
    // time.
    const JumpLinkData link = agent.CurrentJumpLink();
    EXPECT_NEAR(link.startPos.x, -0.7f, 0.3f);
    EXPECT_NEAR(link.endPos.x, 3.7f, 0.3f);
    StepUntil([&] { return !agent.IsOnJumpLink(); });
    EXPECT_GT(agent.GetTransform().Position().x, 3.0f);
    // The rest of the path past the link is walked without setting the destination again.
    StepUntil([&] { return agent.RemainingDistance() <= 0.1f; });
    EXPECT_NEAR(agent.GetTransform().Position().x, 8.0f, 0.2f);
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
}

TEST_F(Navigation, WithoutGeometryThereIsNoMeshAndAgentsAreOffIt) {
    // The fixture has already made both platforms. Inactive objects give no geometry, so Build has
    // nothing to work on and returns false.
    for (SceneObject* root : world.Roots()) root->SetActive(false);
    EXPECT_FALSE(nav().Build());
    NavAgent& agent = Agent({0, 0, 0});
    EXPECT_FALSE(agent.IsOnNavMesh());
    // An agent that isn't on a mesh refuses a destination right away and doesn't keep it for
    // later.
    EXPECT_FALSE(agent.SetDestination({1, 0, 0}));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10.0f));
}

}  // namespace
}  // namespace gloam::test
