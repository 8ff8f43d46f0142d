// The simple enemy: the state choice by view cone and distance, the step clock, the chase routine,
// the two sound routines and their cool-downs, both wander modes, the failed nearest-point search
// and the enemy left without a player.

#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/describe.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/game/ai/characters/enemy_arena.h"

namespace game_test {
namespace {

using gloam::Vec3;
using State = UniversalEnemyAI::State;

// A described run-time field of the enemy, by its name.
template <class T>
T& StateField(UniversalEnemyAI& ai, std::string_view name) {
    gloam::FieldList list;
    ai.Describe(list);
    for (const auto& e : list.entries)
        if (name == e.name) return e.field.As<T>();
    throw std::runtime_error("no field " + std::string(name));
}

float Flat(Vec3 a, Vec3 b) { return glm::length(gloam::Vec2(a.x - b.x, a.z - b.z)); }

// A point `metres` away from the enemy at (0, 1, 0), `degrees` to the right of its forward axis.
std::string Around(float degrees, float metres) {
    const float r = glm::radians(degrees);
    return "[" + std::to_string(metres * std::sin(r)) + ", 1, " + std::to_string(metres * std::cos(r)) + "]";
}

class UniversalEnemyTest : public EnemyArena {};

// Sight and distance decide in the frame: the cone is half FOV each side of the local forward
// axis, sight ends short of ViewDistance, and the first thing on the line must be the player.
TEST_F(UniversalEnemyTest, TheFirstSightDependsOnConeDistanceAndAClearLine) {
    struct Case {
        const char* what;
        std::string player;
        std::string extra;  ///< more objects
        std::string fields = "{}";
        std::string rotation = "[0, 0, 0]";
        State expected;
    };
    const std::vector<Case> cases = {
        {"ahead", "[0, 1, 5]", "", "{}", "[0, 0, 0]", State::Chasing},
        {"behind", "[0, 1, -5]", "", "{}", "[0, 0, 0]", State::Wandering},
        {"inside the cone's edge", Around(59, 5), "", "{}", "[0, 0, 0]", State::Chasing},
        {"outside the cone's edge", Around(61, 5), "", "{}", "[0, 0, 0]", State::Wandering},
        {"a narrower cone", Around(20, 5), "", R"({"_enemyCharacteristics": {"FOV": 30}})", "[0, 0, 0]",
         State::Wandering},
        {"at the view distance", "[0, 1, 10]", "", "{}", "[0, 0, 0]", State::Wandering},
        {"beyond the view distance", "[0, 1, 10.5]", "", "{}", "[0, 0, 0]", State::Wandering},
        {"a longer sight", "[0, 1, 10.5]", "", R"({"_enemyCharacteristics": {"ViewDistance": 12}})", "[0, 0, 0]",
         State::Chasing},
        {"behind a wall", "[0, 1, 6]", ", " + ArenaWall("[0, 1, 3]"), "{}", "[0, 0, 0]", State::Wandering},
        {"the enemy turned round", "[0, 1, -5]", "", "{}", "[0, 180, 0]", State::Chasing},
        {"close enough to attack", "[0, 1, 0.6]", "", "{}", "[0, 0, 0]", State::Attacking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyPlan plan;
        plan.at = "[0, 1, 0], \"rotation\": " + c.rotation;
        plan.agent = false;
        plan.fields = c.fields;
        Play(ArenaEnemy(plan) + ", " + ArenaPlayer(c.player) + c.extra);
        UniversalEnemyAI& ai = Enemy();
        EXPECT_EQ(ai.CurrentAction(), c.expected);
        EXPECT_EQ(ai.HasFoundPlayer(), c.expected != State::Wandering);
        if (c.expected == State::Attacking) {
            EXPECT_TRUE(Clips().IsPlaying("Armature|Attack"));
        }
    }
}

// Once noticed the player is followed by distance alone: attack strictly inside AttackDistance,
// back to the chase strictly outside it, given up strictly beyond ChaseDistance.
TEST_F(UniversalEnemyTest, ANoticedPlayerIsKeptByDistanceAlone) {
    EnemyPlan plan;
    plan.at = "[0, 1, 0]";
    plan.agent = false;
    Play(ArenaEnemy(plan) + ", " + ArenaPlayer("[0, 1, 5]") + ", " + ArenaWall("[0, 1, -3]"));
    UniversalEnemyAI& ai = Enemy();
    ASSERT_EQ(ai.CurrentAction(), State::Chasing);
    struct Row {
        const char* what;
        Vec3 player;
        State expected;
        const char* clip;  ///< the clip playing after the frame
    };
    const std::vector<Row> rows = {
        {"exactly at the attack distance", {0, 1, 1}, State::Chasing, "Armature|Walking"},
        {"inside it", {0, 1, 0.5f}, State::Attacking, "Armature|Attack"},
        {"exactly at it again", {0, 1, 1}, State::Attacking, "Armature|Attack"},
        // The walking clip waits for the next step, which restarts the chase.
        {"just outside it", {0, 1, 1.5f}, State::Chasing, "Armature|Attack"},
        {"exactly at the chase distance", {0, 1, 20}, State::Chasing, "Armature|Attack"},
        {"behind the enemy and a wall", {0, 1, -19}, State::Chasing, "Armature|Attack"},
        {"beyond the chase distance", {0, 1, 20.5f}, State::Wandering, "Armature|Attack"},
        {"back in range but behind", {0, 1, -5}, State::Wandering, "Armature|Attack"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlayerAt(row.player);
        Step();
        EXPECT_EQ(ai.CurrentAction(), row.expected);
        EXPECT_EQ(ai.HasFoundPlayer(), row.expected != State::Wandering);
        EXPECT_FLOAT_EQ(ai.Distance(), glm::distance(row.player, Vec3(0, 1, 0)));
        EXPECT_TRUE(Clips().IsPlaying(row.clip));
    }
    ASSERT_LT(Now(), 0.9) << "the rows must run before the second step";
    EXPECT_EQ(Changes(), (std::vector<std::string>{">Chasing:saw", "Chasing>Attacking:reached",
                                                   "Attacking>Chasing:stepped back", "Chasing>Wandering:lost"}));
    Step(60);
    EXPECT_TRUE(Clips().IsPlaying("Armature|Walking")) << "the next wander step sets the walking clip";
}

// One step every TimeUntilNextAction seconds as it was before the first frame, on scaled time.
// A standing waypoint enemy shows each step by setting its wander speed again.
TEST_F(UniversalEnemyTest, StepsComeEveryTimeUntilNextActionOnScaledTime) {
    EnemyPlan plan;
    plan.fields = R"({"_enemyCharacteristics": {"TimeUntilNextAction": 0.5, "WanderType": "Waypoint"}})";
    Play(ArenaEnemy(plan) + ", " + ArenaPlayer("[0, 1, -5]"));
    UniversalEnemyAI& ai = Enemy();
    gloam::NavAgent& agent = Agent();
    std::vector<double> steps;
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            if (agent.speed == 0.25f) steps.push_back(Now());
            agent.speed = 9.0f;
            Step();
        }
    };
    watch(60);
    ai._enemyCharacteristics.TimeUntilNextAction = 0.1f;  // too late: the wait is made already
    watch(40);
    gloam::Time::SetTimeScale(0.0f);
    watch(100);
    gloam::Time::SetTimeScale(1.0f);
    watch(30);
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_NEAR(steps[0], 0.02, 1e-6) << "the first step runs before the first frame";
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] - steps[i - 1], 0.5, 0.021);

    // A step in the state without behaviour reports it, and the clock goes on.
    StateField<State>(ai, "CurAction") = State::TheWorldEnemyState;
    log.Clear();
    Step(50);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error, "The enemy State is not valid!"), 2);
    EXPECT_EQ(ai.CurrentAction(), State::TheWorldEnemyState);
}

// The chase keeps the destination on the player every frame from the step after the sight, at
// chase speed, and ends in the frame the player gets away.
TEST_F(UniversalEnemyTest, TheChaseRoutineFollowsThePlayerEveryFrameUntilTheDistanceIsLost) {
    EnemyPlan plan;
    plan.fields = R"({"_enemyCharacteristics": {"TimeUntilNextAction": 0.3, "ChaseSpeed": 2}})";
    Play(ArenaEnemy(plan) + ", " + ArenaPlayer("[0, 0.9, 8]"));
    UniversalEnemyAI& ai = Enemy();
    gloam::NavAgent& agent = Agent();
    ASSERT_EQ(ai.CurrentAction(), State::Chasing) << "seen from the enemy's feet";
    EXPECT_FALSE(ai.IsRoutineRunning("ChasePlayer")) << "the chase starts with the next step";
    EXPECT_FLOAT_EQ(agent.speed, 0.25f);
    ASSERT_TRUE(ai.IsRoutineRunning("DoNextAction"));
    for (int i = 0; i < 20 && !ai.IsRoutineRunning("ChasePlayer"); ++i) Step();
    ASSERT_TRUE(ai.IsRoutineRunning("ChasePlayer"));
    EXPECT_NEAR(Now(), 0.32, 0.021);
    EXPECT_FLOAT_EQ(agent.speed, 2.0f);
    for (int i = 0; i < 40; ++i) {
        const Vec3 to{3.0f * std::sin(i * 0.1f), 0.9f, 8.0f};
        PlayerAt(to);
        Step();
        ASSERT_EQ(agent.Destination(), to) << "frame " << i;
        agent.speed = 0.0f;  // the routine sets chase speed again each frame
    }
    EXPECT_GT(ai.GetTransform().Position().z, 1.0f) << "the enemy walks up to the player";

    PlayerAt({0, 0.9f, 40});
    Step();
    EXPECT_EQ(ai.CurrentAction(), State::Wandering);
    EXPECT_FALSE(ai.IsRoutineRunning("ChasePlayer"));
    EXPECT_NE(agent.Destination(), Vec3(0, 0.9f, 40));
}

// The footstep routine: one clip from Steps_Rnd on, cut after its cool-down, followed at once by
// another while the walking clip plays; steps in between leave a playing source alone.
TEST_F(UniversalEnemyTest, FootstepsPlayFromTheLowestIndexAndAreCutAfterTheirCooldown) {
    gloam::Random::Seed(5);
    EnemyPlan plan;
    plan.agent = false;
    plan.fields = R"({"_enemyCharacteristics": {"TimeUntilNextAction": 0.5, "WanderType": "Waypoint"},
                      "_enemySFX": {"Footsteps_Cooldown": 2, "Footsteps_Volume": 0.3, "Steps_Rnd": 1}})";
    Play(ArenaEnemy(plan) + ", " + ArenaPlayer("[0, 1, -5]"));
    UniversalEnemyAI& ai = Enemy();
    ai._enemySFX.Footsteps_Sounds = {Sound("stepA", 30), Sound("stepB", 30), Sound("stepC", 30)};
    gloam::AudioSource& source = Source();
    std::vector<double> starts;
    std::set<std::string> picked;
    std::uint64_t voice = 0;
    for (int i = 0; i < 500; ++i) {
        Step();
        if (source.Voices().empty()) continue;
        if (source.Voices().front().id != voice) {
            voice = source.Voices().front().id;
            starts.push_back(Now());
            picked.insert(source.clip->Name());
            EXPECT_FLOAT_EQ(source.volume, 0.3f);
        }
    }
    ASSERT_EQ(starts.size(), 5u);
    EXPECT_NEAR(starts[0], 0.52, 0.021) << "the first step after the sounds were given";
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 2.0, 0.021);
    EXPECT_EQ(picked, (std::set<std::string>{"stepB", "stepC"}));

    // A list no longer than its lowest index has nothing to pick.
    ai._enemySFX.Steps_Rnd = 3;
    Step(150);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(source.clip);
}

// The attack sound goes round again while the attack clip plays; once the chase has taken over,
// the end of its cool-down cuts it and the next step brings a footstep.
TEST_F(UniversalEnemyTest, AttackSoundsLastWhileTheAttackClipPlays) {
    EnemyPlan plan;
    plan.at = "[0, 1, 0]";
    plan.agent = false;
    plan.fields = R"({"_enemyCharacteristics": {"TimeUntilNextAction": 0.5},
                      "_enemySFX": {"Attack_Sounds_Cooldown": 1.2, "Footsteps_Cooldown": 5}})";
    Play(ArenaEnemy(plan) + ", " + ArenaPlayer("[0, 1, 0.6]"));
    UniversalEnemyAI& ai = Enemy();
    ai._enemySFX.Attack_Sounds = {Sound("roar", 30)};
    ai._enemySFX.Footsteps_Sounds = {Sound("step", 30)};
    gloam::AudioSource& source = Source();
    ASSERT_EQ(ai.CurrentAction(), State::Attacking);
    std::vector<std::pair<double, std::string>> starts;
    std::uint64_t voice = 0;
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            if (!source.Voices().empty() && source.Voices().front().id != voice) {
                voice = source.Voices().front().id;
                starts.push_back({Now(), source.clip->Name()});
            }
        }
    };
    watch(150);  // to 3.02 s: roars at 0.52, 1.72 and 2.92
    PlayerAt({0, 1, 3});  // the chase takes over; the attack clip fades out
    watch(150);
    ASSERT_EQ(starts.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(starts[i].second, "roar");
        EXPECT_NEAR(starts[i].first, 0.52 + 1.2 * i, 0.021);
    }
    EXPECT_EQ(starts[3].second, "step");
    EXPECT_NEAR(starts[3].first, 4.52, 0.021) << "the step after the cut at 4.12";
    EXPECT_EQ(ai.CurrentAction(), State::Chasing);
}

// Waypoints in list order and round again, standing one step at each; fewer than two leave the
// enemy where it is, walking on the spot at wander speed.
TEST_F(UniversalEnemyTest, WaypointWanderingVisitsThePointsInOrderAndStandsOneStepAtEach) {
    const std::string points = R"({"id": "wp0", "name": "WP0", "position": [6, 0, 0]},
        {"id": "wp1", "name": "WP1", "position": [6, 0, 8]}, {"id": "wp2", "name": "WP2", "position": [-4, 0, 6]})";
    const std::vector<Vec3> at = {{6, 0, 0}, {6, 0, 8}, {-4, 0, 6}};
    EnemyPlan plan;
    plan.fields = R"({"_enemyCharacteristics": {"WanderType": "Waypoint", "WayPoints": ["wp0", "wp1", "wp2"],
                      "RandomOrPointWanderSpeed": 4, "TimeUntilNextAction": 0.5}})";
    Play(ArenaEnemy(plan) + ", " + points + ", " + ArenaPlayer("[0, 1, -30]"));
    UniversalEnemyAI& ai = Enemy();
    gloam::NavAgent& agent = Agent();
    std::vector<int> order{ai.CurrentWayPoint()};
    double advancedAt = 0.0;
    for (int i = 0; i < 1500 && order.size() < 6; ++i) {
        const Vec3 before = agent.Destination();
        Step();
        if (ai.CurrentWayPoint() != order.back()) {
            EXPECT_LT(glm::distance(ai.GetTransform().Position(), at[order.back()]), 2.0f);
            order.push_back(ai.CurrentWayPoint());
            advancedAt = Now();
            EXPECT_EQ(agent.Destination(), before) << "the arriving step sets no destination";
        } else if (agent.Destination() != before && order.size() > 1) {
            EXPECT_EQ(agent.Destination(), at[order.back()]);
            EXPECT_NEAR(Now() - advancedAt, 0.5, 0.021) << "standing one step at the waypoint";
        }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_FLOAT_EQ(agent.speed, 4.0f);

    EnemyPlan lone = plan;
    lone.at = "[-5, 0, -5]";
    lone.fields = R"({"_enemyCharacteristics": {"WanderType": "Waypoint", "WayPoints": ["wp0"],
                      "RandomOrPointWanderSpeed": 4}})";
    Play(ArenaEnemy(lone) + ", " + points + ", " + ArenaPlayer("[0, 1, -30]"));
    Agent().speed = 0.0f;
    Step(100);
    EXPECT_LT(Flat(Enemy().GetTransform().Position(), {-5, 0, -5}), 0.05f);
    EXPECT_FALSE(Agent().HasPath());
    EXPECT_FLOAT_EQ(Agent().speed, 4.0f);
    EXPECT_TRUE(Clips().IsPlaying("Armature|Walking"));
}

// Random wandering draws points on the mesh within reach, at the enemy's own height, heads for
// each and draws the next on arrival.
TEST_F(UniversalEnemyTest, RandomWanderingGoesFromMeshPointToMeshPoint) {
    gloam::Random::Seed(3);
    EnemyPlan plan;
    plan.fields = R"({"_enemyCharacteristics": {"RandomOrPointWanderSpeed": 4, "TimeUntilNextAction": 0.25}})";
    Play(ArenaEnemy(plan) + ", " + ArenaPlayer("[0, 1, -30]"), 20.0f);
    UniversalEnemyAI& ai = Enemy();
    gloam::NavAgent& agent = Agent();
    std::vector<Vec3> points{ai.CurrentWanderPoint()};
    for (int i = 0; i < 1500; ++i) {
        Step();
        const Vec3 enemyAt = ai.GetTransform().Position();
        if (ai.CurrentWanderPoint() == points.back()) continue;
        const Vec3 p = ai.CurrentWanderPoint();
        // Drawn on arrival; the agent has moved on by one frame since.
        EXPECT_LT(glm::distance(enemyAt, points.back()), 2.1f) << "drawn on arrival";
        EXPECT_LE(Flat(p, enemyAt), 2 * 7.0f + 0.01f);
        EXPECT_LE(std::abs(p.x), 10.0f);
        EXPECT_LE(std::abs(p.z), 10.0f);
        EXPECT_NEAR(p.y, enemyAt.y, 1e-3f);
        points.push_back(p);
    }
    EXPECT_GE(points.size(), 6u);
    EXPECT_EQ(agent.Destination(), points.back());
}

// A wander point search that finds no mesh keeps the point the enemy has, rather than sending it
// to the origin of the world.
TEST_F(UniversalEnemyTest, AFailedWanderPointSearchKeepsThePreviousPoint) {
    EnemyPlan plan;
    plan.at = "[30, 0, 20]";
    plan.agent = false;
    plan.fields = R"({"_enemyCharacteristics": {"TimeUntilNextAction": 0.2}})";
    Play(ArenaEnemy(plan) + ", " + ArenaPlayer("[30, 1, 10]"), 6.0f);
    UniversalEnemyAI& ai = Enemy();
    for (int i = 0; i < 5; ++i) {
        Step(10);
        EXPECT_EQ(ai.CurrentWanderPoint(), Vec3(30, 0, 20));
    }
}

// Player, else PlayerFlashLight; with neither the enemy stands on its standing clip and warns once.
TEST_F(UniversalEnemyTest, WithoutAPlayerItUsesTheFlashlightTwinOrStandsIdleWithOneWarning) {
    struct Case {
        const char* what;
        std::string player, flashLight;
        State expected;
        int warnings;
    };
    const std::vector<Case> cases = {
        {"the player", "player", "", State::Chasing, 0},
        {"the flashlight twin", "", "flash", State::Chasing, 0},
        {"neither", "", "", State::Wandering, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        EnemyPlan plan;
        plan.player = c.player;
        plan.playerFlashLight = c.flashLight;
        Play(ArenaEnemy(plan) + ", " + ArenaPlayer("[0, 0.9, 5]", c.flashLight.empty() ? "player" : "flash"));
        Step(100);
        UniversalEnemyAI& ai = Enemy();
        EXPECT_EQ(ai.CurrentAction(), c.expected);
        EXPECT_EQ(log.Count(gloam::LogLevel::Warning), c.warnings);
        if (c.warnings) {
            EXPECT_TRUE(log.Contains("stands idle: Enemy"));
            EXPECT_EQ(Changes(), std::vector<std::string>{">Standing:no player"});
            EXPECT_TRUE(Clips().IsPlaying("Armature|Idle"));
            EXPECT_FALSE(Clips().IsPlaying("Armature|Walking"));
            EXPECT_FLOAT_EQ(Agent().speed, 0.0f);
            EXPECT_FALSE(Agent().HasPath());
            EXPECT_LT(Flat(ai.GetTransform().Position(), {0, 0, 0}), 0.05f);
            EXPECT_FALSE(Source().IsPlaying());
        }
    }
}

TEST_F(UniversalEnemyTest, ALostPlayerIsReplacedByItsTwinAndAStoppedEnemyStandsSilently) {
    EnemyPlan plan;
    plan.playerFlashLight = "flash";
    Play(ArenaEnemy(plan) + ", " + ArenaPlayer("[0, 0.9, 5]") + ", " + ArenaPlayer("[3, 0.9, 5]", "flash"));
    UniversalEnemyAI& ai = Enemy();
    ASSERT_EQ(ai.CurrentAction(), State::Chasing);
    World().Destroy(Object("player"));
    Step(60);
    EXPECT_EQ(ai._generalEnemy.Player.Get(), &Object("flash"));
    EXPECT_EQ(ai.CurrentAction(), State::Chasing);
    EXPECT_NEAR(Agent().Destination().x, 3.0f, 1e-4f);

    // A death trigger disables the enemy and removes the player: its steps go on, quietly.
    ai.SetEnabled(false);
    World().Destroy(Object("flash"));
    Step(150);
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning), 0);
    EXPECT_TRUE(ai.IsRoutineRunning("DoNextAction"));
    EXPECT_FALSE(ai.IsRoutineRunning("ChasePlayer"));
}

TEST_F(UniversalEnemyTest, CreationSetsTheSpatialBlendAndTheLatestInstance) {
    EnemyPlan first, second;
    first.fields = R"({"_enemySFX": {"Spatial_Blend": 0.4}})";
    second.name = "Second";
    second.at = "[4, 0, 0]";
    Play(ArenaEnemy(first) + ", " + ArenaEnemy(second) + ", " + ArenaPlayer("[0, 1, -5]"));
    EXPECT_FLOAT_EQ(Source().spatialBlend, 0.4f);
    EXPECT_FLOAT_EQ(Source("Second").spatialBlend, 1.0f);
    EXPECT_EQ(UniversalEnemyAI::UniversalEnemyAIInstance.Get(), &Enemy("Second"));
    World().Destroy(Object("Second"));
    Step();
    EXPECT_FALSE(UniversalEnemyAI::UniversalEnemyAIInstance);
}

}  // namespace
}  // namespace game_test
