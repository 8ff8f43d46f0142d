// The hostile AI while unaware: the three patrol modes with their pauses, hearing, the jump-link
// crossing, and what the trace shows of it. The player stands in the activity range but is never
// seen (not detectable, or behind the AI), so every physics step runs the unaware step.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/core/random.h"
#include "engine/navigation/navigation.h"
#include "tests/game/ai/hostile/hostile_arena.h"

namespace game_test {
namespace {

using gloam::Vec3;

const std::vector<Vec3> kWaypoints = {{8, 0, 8}, {-8, 0, 8}, {-8, 0, -8}, {8, 0, -8}};
const std::vector<std::string> kWaypointJson = {"[8, 0, 8]", "[-8, 0, 8]", "[-8, 0, -8]", "[8, 0, -8]"};

class PatrolTest : public HostileArena {
protected:
    struct Pause {
        int waypoint = -1;      ///< the waypoint nearest to where the pause started
        float seconds = 0.0f;   ///< how long the pause routine ran
    };

    // Steps `frames` frames and lists the pauses that ended in them.
    std::vector<Pause> WatchPauses(AdvancedAiEnemy& ai, int frames) {
        std::vector<Pause> pauses;
        bool pausing = false;
        Pause current;
        for (int frame = 0; frame < frames; ++frame) {
            Step();
            const bool now = ai.IsRoutineRunning("IdleInWandering");
            if (now && !pausing) {
                current = {};
                float nearest = 1e9f;
                for (std::size_t i = 0; i < kWaypoints.size(); ++i) {
                    const float d = FlatDistance(ai.GetTransform().Position(), kWaypoints[i]);
                    if (d < nearest) {
                        nearest = d;
                        current.waypoint = static_cast<int>(i);
                    }
                }
                EXPECT_LE(nearest, ai.navigationRanges.arrivalDistance + 0.3f);
            }
            if (now) current.seconds += 0.02f;
            if (!now && pausing) pauses.push_back(current);
            pausing = now;
        }
        return pauses;
    }

    std::string WaypointMonster(const std::string& extra = "") {
        return ArenaMonster(R"({"patrolMode": "Waypoints", "navigationRanges": {"patrolSpeed": 6,
            "minIdleInterval": 0.4, "maxIdleInterval": 0.8})" + extra + "}") +
               ", " + ArenaWaypoints(kWaypointJson) + ", " + ArenaPlayer("[0, 0, -20]", false);
    }
};

TEST_F(PatrolTest, InPlaceTheMonsterIdlesAtHomeWithItsIdleClip) {
    Play(ArenaMonster(R"({"patrolMode": "In_Place"})", "[3, 0, 2]") + ", " + ArenaPlayer("[0, 0, -10]", false));
    AdvancedAiEnemy& ai = Ai();
    Step(150);
    EXPECT_LT(FlatDistance(ai.GetTransform().Position(), {3, 0, 2}), 0.05f);
    EXPECT_TRUE(ai.Clips()->IsPlaying("idle"));
    EXPECT_FALSE(ai.Clips()->IsPlaying("walk"));
    EXPECT_TRUE(ai.isIdle);
    EXPECT_FALSE(ai.isExited);
    EXPECT_EQ(SituationsSeen(), "Dormant IdleInPlace");
    EXPECT_EQ(Changes().front(), ">Dormant:set-up");
}

TEST_F(PatrolTest, WaypointsAreVisitedInChildOrderWithPausesWithinTheirBounds) {
    gloam::Random::Seed(11);
    Play(WaypointMonster());
    AdvancedAiEnemy& ai = Ai();
    ASSERT_EQ(ai.wptransforms.size(), 4u);
    const std::vector<Pause> pauses = WatchPauses(ai, 1500);
    ASSERT_GE(pauses.size(), 6u);
    std::set<int> lengths;
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pauses[i].waypoint, static_cast<int>(i % 4));
        // A pause lasts its draw, rounded up to a frame.
        EXPECT_GE(pauses[i].seconds, 0.4f - 0.001f);
        EXPECT_LE(pauses[i].seconds, 0.8f + 0.021f);
        lengths.insert(static_cast<int>(pauses[i].seconds * 50.0f + 0.5f));
    }
    EXPECT_GT(lengths.size(), 1u) << "every pause had the same length";
    EXPECT_TRUE(ai.Clips()->IsPlaying("walk") || ai.Clips()->IsPlaying("idle"));

    // The trace shows the round: walking, pausing on arrival, walking on.
    const std::vector<std::string> changes = Changes();
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[1].substr(0, 18), "Dormant>Patrolling");
    EXPECT_EQ(changes[2], "Patrolling>Pausing:arrived");
    EXPECT_EQ(changes[3], "Pausing>Patrolling:rested");
}

TEST_F(PatrolTest, RandomizedWaypointsAreDrawnAtRandomAfterTheFirst) {
    gloam::Random::Seed(5);
    Play(WaypointMonster(R"(, "randomizePath": true)"));
    AdvancedAiEnemy& ai = Ai();
    const std::vector<Pause> pauses = WatchPauses(ai, 2500);
    ASSERT_GE(pauses.size(), 10u);
    EXPECT_EQ(pauses[0].waypoint, 0);
    bool outOfOrder = false;
    std::set<int> visited;
    for (std::size_t i = 1; i < pauses.size(); ++i) {
        outOfOrder = outOfOrder || pauses[i].waypoint != (pauses[i - 1].waypoint + 1) % 4;
        visited.insert(pauses[i].waypoint);
    }
    EXPECT_TRUE(outOfOrder);
    EXPECT_EQ(visited.size(), 4u);
}

TEST_F(PatrolTest, ASightingRestartsTheRoundAtTheFirstWaypoint) {
    gloam::Random::Seed(2);
    Play(WaypointMonster());
    AdvancedAiEnemy& ai = Ai();
    ASSERT_TRUE(StepUntil([&] { return ai.waypointCount == 2 && !ai.waypointSwitch; }));
    // The player steps out in front of it, is seen, and hides again.
    auto& detectable = *Object("Player").GetComponent<Detectable>();
    detectable.detectable = true;
    const gloam::Transform& self = ai.GetTransform();
    PlayerAt(self.Position() + self.Forward() * 5.0f);
    ASSERT_TRUE(StepUntil([&] { return ai.isaware; }, 10));
    detectable.detectable = false;
    PlayerAt({0, 0, -20});
    ASSERT_TRUE(StepUntil([&] { return !ai.isaware; }, 10));
    EXPECT_EQ(ai.waypointCount, 0);
    EXPECT_LT(FlatDistance(ai.Agent()->Destination(), kWaypoints[0]), 0.01f);
    const std::vector<Pause> pauses = WatchPauses(ai, 600);
    ASSERT_GE(pauses.size(), 2u);
    EXPECT_EQ(pauses[0].waypoint, 0);
    EXPECT_EQ(pauses[1].waypoint, 1);
}

// While any got-hit clip plays, the unaware step sets no new waypoint: the one the hit reaction
// chose (chosenHit), or an earlier one still playing out. Once the clip has ended the round goes on.
TEST_F(PatrolTest, AGotHitClipPlayingHoldsTheNextWaypoint) {
    struct Case {
        const char* name;
        int chosenHit;  ///< gotHitAnim is {"jump", "hit"}; "hit" is the clip playing
    };
    const Case cases[] = {{"the current got-hit clip", 1}, {"another got-hit clip", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        Play(WaypointMonster(R"(, "animations": {"idleAnim": ["idle"], "wanderingAnim": ["walk"],
            "chasingAnim": ["run"], "jumpAnim": "jump", "gotHitAnim": ["jump", "hit"]})"));
        AdvancedAiEnemy& ai = Ai();
        ASSERT_TRUE(StepUntil([&] { return !ai.waypointSwitch; }, 10));
        // Walking to the first point, the AI is free to take the second, while its 0.5 s hit plays.
        ai.waypointCount = 1;
        ai.waypointSwitch = true;
        ai.chosenHit = c.chosenHit;
        ai.Clips()->Play("hit");
        Step(5);
        EXPECT_TRUE(ai.waypointSwitch);
        EXPECT_LT(FlatDistance(ai.Agent()->Destination(), kWaypoints[0]), 0.01f);
        ASSERT_TRUE(StepUntil([&] { return !ai.waypointSwitch; }, 40));
        EXPECT_FALSE(ai.Clips()->IsPlaying("hit"));
        EXPECT_LT(FlatDistance(ai.Agent()->Destination(), kWaypoints[1]), 0.01f);
    }
}

// The source plays the idle loop while idling and pausing, the walk loop once a pause has stopped
// the idle one, the chase loop (with the detection sound once) on sight, and the walk loop again
// after the sight is lost.
TEST_F(PatrolTest, TheSourceFollowsIdlingWalkingAndChasing) {
    gloam::Random::Seed(4);
    Play(WaypointMonster());
    AdvancedAiEnemy& ai = Ai();
    gloam::AudioSource& audio = *ai.Audio();
    AdvancedAiEnemy::soundgroup& s = ai.sounds;
    s.idleSfx = {Sound("Breath", 1.0f)};
    s.wanderingSfx = Sound("Steps", 1.0f);
    s.chasingSfx = Sound("Growl", 1.0f);
    s.detectionSfx = Sound("Shriek", 0.5f);
    auto loops = [&](const gloam::Ref<gloam::AudioClip>& clip) {
        return audio.clip == clip && audio.loop && audio.IsPlaying();
    };
    ai.isIdle = false;
    ai.GoIdle();
    EXPECT_TRUE(loops(s.idleSfx[0]));

    ASSERT_TRUE(StepUntil([&] { return ai.IsRoutineRunning("IdleInWandering"); }));
    EXPECT_TRUE(loops(s.idleSfx[0]));
    ASSERT_TRUE(StepUntil([&] { return !ai.IsRoutineRunning("IdleInWandering"); }));
    Step(2);
    EXPECT_TRUE(loops(s.wanderingSfx));

    // Half-way to the next point (so that the round, restarting at the first point, walks back).
    ASSERT_TRUE(StepUntil([&] { return FlatDistance(ai.GetTransform().Position(), kWaypoints[0]) > 6.0f; }));
    auto& detectable = *Object("Player").GetComponent<Detectable>();
    detectable.detectable = true;
    // Far enough ahead that the chase does not reach striking distance (where it would idle).
    PlayerAt(ai.GetTransform().Position() + ai.GetTransform().Forward() * 12.0f);
    std::set<std::uint64_t> shrieks;
    for (int frame = 0; frame < 20; ++frame) {
        Step();
        for (const auto& voice : audio.Voices())
            if (voice.clip == s.detectionSfx) shrieks.insert(voice.id);
    }
    ASSERT_TRUE(ai.isaware);
    EXPECT_TRUE(loops(s.chasingSfx));
    EXPECT_EQ(shrieks.size(), 1u);
    EXPECT_FALSE(ai.isDetected);

    detectable.detectable = false;
    PlayerAt({0, 0, -20});
    Step(2);
    EXPECT_TRUE(loops(s.wanderingSfx));
    EXPECT_TRUE(ai.isDetected);
}

// On a floor of 12 m square, wandering 10 m around draws many points off the mesh: those are drawn
// again, and every point walked to is near the floor (a path's ends are brought onto the mesh from up
// to 2 m away, and the mesh stops half an agent short of the floor's edge) and within the square
// around where it was drawn.
TEST_F(PatrolTest, WanderingWalksToReachablePointsOfItsSquareAndRedrawsTheOthers) {
    gloam::Random::Seed(21);
    Play(ArenaMonster(R"({"patrolMode": "Dynamic_Wandering", "navigationRanges": {"patrolSpeed": 6,
        "minIdleInterval": 0.1, "maxIdleInterval": 0.2, "wanderingRadius": 10}})") + ", " +
             ArenaPlayer("[0, 0, -5]", false),
         12.0f);
    AdvancedAiEnemy& ai = Ai();
    Vec3 lastDraw = ai.rPosition;
    Vec3 lastDestination = ai.Agent()->Destination();
    int draws = 0, walks = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        const Vec3 from = ai.GetTransform().Position();
        Step();
        if (ai.rPosition != lastDraw) {
            ++draws;
            lastDraw = ai.rPosition;
            EXPECT_LE(std::abs(lastDraw.x - from.x), 10.0f + 0.5f);
            EXPECT_LE(std::abs(lastDraw.z - from.z), 10.0f + 0.5f);
        }
        const Vec3 destination = ai.Agent()->Destination();
        if (destination != lastDestination) {
            ++walks;
            lastDestination = destination;
            EXPECT_EQ(destination, ai.rPosition);
            EXPECT_LE(std::abs(destination.x), 7.5f);
            EXPECT_LE(std::abs(destination.z), 7.5f);
        }
    }
    EXPECT_GE(walks, 3);
    EXPECT_GT(draws, walks) << "no point was ever off the floor";
    EXPECT_LE(std::abs(ai.GetTransform().Position().x), 6.0f);
    EXPECT_LE(std::abs(ai.GetTransform().Position().z), 6.0f);
}

// The player's sounds reach a Stupid In_Place AI only within hearingDistance and at hearVolumeMin or
// louder; noise makers present at set-up count, later ones never do.
TEST_F(PatrolTest, HearingTheTargetsSoundsAndTheNoiseMakers) {
    struct Case {
        const char* name;
        Vec3 player;          ///< behind the AI, out of its sight sphere
        float volume;         ///< of the sound that plays
        const char* where;    ///< "own": the player's own source, "child": a source under the player,
                              ///< "noise": the noise maker of the level, "late": one made after set-up
        bool heard;
    };
    const Case cases[] = {
        {"own sound within range", {0, 0, -12}, 0.5f, "own", true},
        {"running sound of a child within range", {0, 0, -12}, 0.5f, "child", true},
        {"too quiet", {0, 0, -12}, 0.19f, "own", false},
        {"out of hearing distance", {0, 0, -25}, 1.0f, "own", false},
        {"noise maker", {0, 0, -25}, 0.5f, "noise", true},
        {"noise maker made after set-up", {0, 0, -25}, 0.5f, "late", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        const std::string where = c.where;
        const std::string player = ArenaPlayer(
            "[" + std::to_string(c.player.x) + ", 0, " + std::to_string(c.player.z) + "]", false);
        const std::string runSound = R"({"name": "Feet", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]})";
        const std::string withChild = player.substr(0, player.size() - 1) + R"(, "children": [)" + runSound + "]}";
        Play(ArenaMonster(R"({"generalParameters": {"canHear": true}})") + ", " +
             (where == "child" ? withChild : player) + R"(, {"name": "Radio", "position": [-6, 0, -6],
                "components": [{"type": "HearAspect"}, {"type": "AudioSource", "fields": {"playOnAwake": false}}]})");
        AdvancedAiEnemy& ai = Ai();
        ai.sounds.heardSomethingSfx = Sound("Huh", 0.5f);
        Step(5);
        ASSERT_FALSE(ai.gosearch);

        gloam::SceneObject* sounding = &Object(where == "child" ? "Player/Feet" : where == "own" ? "Player" : "Radio");
        if (where == "late") {
            sounding = &World().CreateObject("LateRadio");
            sounding->GetTransform().SetPosition({6, 0, -6});
            sounding->AddComponent<HearAspect>();
            sounding->AddComponent<gloam::AudioSource>().playOnAwake = false;
        }
        auto& source = *sounding->GetComponent<gloam::AudioSource>();
        source.clip = Sound("Noise", 5.0f);
        source.volume = c.volume;
        source.Play();
        Step(3);
        EXPECT_EQ(ai.gosearch, c.heard);
        if (!c.heard) continue;
        const Vec3 at = sounding->GetTransform().Position();
        const Vec3 expected = where == "noise" ? at : c.player;
        EXPECT_LT(glm::distance(ai.lastTargetPos, expected), 0.01f);
        EXPECT_LT(FlatDistance(ai.Agent()->Destination(), expected), 0.01f);
        // The AI says so where it stands, with a sound of its own object.
        gloam::SceneObject* huh = World().Find("One shot audio");
        ASSERT_NE(huh, nullptr);
        EXPECT_LT(glm::distance(huh->GetTransform().Position(), ai.GetTransform().Position()), 0.2f);
    }
}

// Two platforms with a 3 m gap and a jump link across it: the monster crosses at jumpSpeed with the
// jump clip stretched over the crossing and the jump sound once per crossing.
TEST_F(PatrolTest, CrossingAJumpLinkUsesTheJumpSpeedClipAndOneSound) {
    Play(ArenaMonster(R"({"navigationRanges": {"jumpSpeed": 2, "patrolSpeed": 4}})", "[-10, 0, 0]") + ", " +
             ArenaPlayer("[0, 0, -100]") + R"(,
         {"name": "West", "position": [-6, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [12, 1, 8]}}]},
         {"name": "East", "position": [7.5, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [9, 1, 8]}}]},
         {"name": "Link", "components": [{"type": "JumpLink", "fields": {"startPoint": [-0.7, 0, 0], "endPoint": [3.7, 0, 0]}}]})",
         1.0f);
    AdvancedAiEnemy& ai = Ai();
    gloam::AudioSource& audio = *ai.Audio();
    ai.sounds.jumpSfx = Sound("Hup", 0.1f);
    gloam::NavAgent& agent = *ai.Agent();
    const gloam::ClipState& jump = *ai.Clips()->State("jump");

    std::set<std::uint64_t> jumpSounds;
    int crossings = 0;
    for (const Vec3 goal : {Vec3(8, 0, 0), Vec3(-8, 0, 0)}) {
        SCOPED_TRACE(goal.x);
        ASSERT_TRUE(agent.SetDestination(goal));
        ASSERT_TRUE(StepUntil([&] { return agent.IsOnJumpLink(); }, 600));
        ++crossings;
        Step();
        ASSERT_TRUE(agent.IsOnJumpLink());
        EXPECT_FLOAT_EQ(agent.speed, 2.0f);
        const gloam::JumpLinkData& link = agent.CurrentJumpLink();
        const float linkLength = glm::distance(link.startPos, link.endPos);
        EXPECT_NEAR(jump.speed, 1.0f / (linkLength / 2.0f), 1e-4f);
        EXPECT_TRUE(ai.Clips()->IsPlaying("jump"));
        EXPECT_TRUE(ai.playedJump);
        while (agent.IsOnJumpLink()) {
            for (const auto& voice : audio.Voices())
                if (voice.clip == ai.sounds.jumpSfx) jumpSounds.insert(voice.id);
            Step();
        }
        Step();  // the next frame's step sees the crossing over
        EXPECT_FALSE(ai.playedJump);
        ASSERT_TRUE(StepUntil([&] { return agent.RemainingDistance() <= 1.5f; }, 600));
    }
    EXPECT_EQ(crossings, 2);
    EXPECT_EQ(jumpSounds.size(), 2u);
}

}  // namespace
}  // namespace game_test
