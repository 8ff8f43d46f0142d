// The monster yard played with its scripted walks, as `gloam run --trace` plays them: what the
// monsters decided, and when, is read from the run's trace, and checked against where the player and
// the monsters were at those moments.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "tests/game/ai/hostile/traced_scene.h"

namespace monster_yard_test {
namespace {

class MonsterYard : public traced_scene::TracedScene {
protected:
    MonsterYard() : TracedScene("monster-yard", "MonsterYard") {}

    gloam::Vec3 PlayerAt() { return World().FindWithTag("Player")->GetTransform().Position(); }
    gloam::Vec3 At(const std::string& monster) { return Object(monster).GetTransform().Position(); }
    float Apart(const std::string& monster) { return glm::distance(At(monster), PlayerAt()); }
    // Whether the player stands inside the monster's sight sphere (a point ahead of it).
    bool InSightSphere(const std::string& monster) {
        gloam::SceneObject& o = Object(monster);
        const auto& ranges = o.GetComponent<AdvancedAiEnemy>()->navigationRanges;
        const gloam::Vec3 centre = o.GetTransform().TransformPoint(ranges.viewSphereCenter);
        return glm::distance(centre, PlayerAt()) < ranges.viewSphereRadius;
    }
};

// Left alone behind the blind wall, the monster walks its round: the waypoints in their child order,
// with a pause at each, and never notices the player.
TEST_F(MonsterYard, PatrolsItsWaypointsInOrder) {
    Play("");
    const std::vector<gloam::Vec3> waypoints = {{-5, 0, 15}, {5, 0, 15}, {5, 0, 25}, {-5, 0, 25}};
    std::vector<int> reached;
    for (double t = 0.5; t <= 48.0; t += 0.1) {
        RunTo(t);
        for (int i = 0; i < static_cast<int>(waypoints.size()); ++i) {
            const gloam::Vec3 flat(At("Monster").x, 0.0f, At("Monster").z);
            if (glm::distance(flat, waypoints[i]) < 1.6f && (reached.empty() || reached.back() != i))
                reached.push_back(i);
        }
    }
    ASSERT_GE(reached.size(), 5u) << Told("Monster");
    for (std::size_t k = 1; k < reached.size(); ++k)
        EXPECT_EQ(reached[k], (reached[k - 1] + 1) % 4) << "waypoint " << k << " of the round\n" << Told("Monster");
    EXPECT_TRUE(First("Monster", "Patrolling")) << Told("Monster");
    const auto trace = Trace("Monster");
    EXPECT_GE(std::count_if(trace.begin(), trace.end(), [](const auto& r) { return r.to == "Pausing"; }), 3)
        << Told("Monster");
    EXPECT_FALSE(First("Monster", "Pursuing")) << Told("Monster");
    EXPECT_EQ(Complaints(), "");
}

// Fifty seconds in, the loose pipe by the yard rattles for three seconds: the monster hears it from its
// round and goes to look.
TEST_F(MonsterYard, HearsTheNoiseMakerAndGoesToLook) {
    Play("");
    RunTo(49.5);
    EXPECT_FALSE(First("Monster", "GoingToPoint")) << "nothing to hear before the rattle\n" << Told("Monster");
    RunTo(70.0);
    const auto heard = First("Monster", "GoingToPoint", "heard");
    ASSERT_TRUE(heard) << Told("Monster");
    EXPECT_GE(heard->frame, 2500);
    EXPECT_TRUE(First("Monster", "Scanning", "", heard->frame)) << "it searches where it heard it\n" << Told("Monster");
    const gloam::Vec3 pipe = Object("Noise Maker").GetTransform().Position();
    EXPECT_LT(glm::distance(gloam::Vec3(At("Monster").x, 0, At("Monster").z), gloam::Vec3(pipe.x, 0, pipe.z)), 12.0f);
    EXPECT_EQ(Complaints(), "");
}

// The player walks up to the blind wall and stands there, inside the monster's sight sphere whenever
// it walks the near side of its round; the wall blocks the line, so it keeps patrolling.
TEST_F(MonsterYard, DoesNotSeeThePlayerBehindTheWall) {
    Play("monster_yard_wall_input.json");
    bool inSphere = false;
    for (double t = 4.0; t <= 45.0; t += 0.1) {
        RunTo(t);
        inSphere = inSphere || InSightSphere("Monster");
    }
    EXPECT_TRUE(inSphere) << "the walk never put the player in the sight sphere; the test shows nothing";
    EXPECT_FALSE(First("Monster", "Pursuing")) << Told("Monster");
    EXPECT_TRUE(First("Monster", "Pausing")) << Told("Monster");
    EXPECT_EQ(Complaints(), "");
}

// Round the end of the wall and into the yard: the monster sees the player in the open and runs at
// them.
TEST_F(MonsterYard, SeesThePlayerInTheOpenAndChases) {
    Play("monster_yard_open_input.json");
    RunTo(20.0);
    const auto saw = First("Monster", "Pursuing", "saw");
    ASSERT_TRUE(saw) << Told("Monster");
    EXPECT_LT(Apart("Monster"), 3.0f) << "the chase ends at the player\n" << Told("Monster");
    EXPECT_EQ(Complaints(), "");
}

// A short run behind the wall: the monster cannot see the player but hears the running, and goes to
// where it heard it.
TEST_F(MonsterYard, HearsThePlayerRunBehindIt) {
    Play("monster_yard_run_input.json");
    RunTo(6.0);
    const auto heard = First("Monster", "GoingToPoint", "heard");
    ASSERT_TRUE(heard) << Told("Monster");
    // Heard before it could see: the breath after the run, from behind the wall. (Going there, it may
    // come round the wall and see the player afterwards.)
    const auto saw = First("Monster", "Pursuing", "saw");
    EXPECT_TRUE(!saw || saw->frame > heard->frame) << Told("Monster");
    EXPECT_LT(heard->frame, 150) << "heard at the end of the run\n" << Told("Monster");
    EXPECT_EQ(Complaints(), "");
}

// Seen in the open, the player outruns the monster round the wall and away: the clever monster goes
// to where it lost the player and searches there.
TEST_F(MonsterYard, LosesThePlayerAndSearchesWhereTheyWere) {
    Play("monster_yard_escape_input.json");
    RunTo(45.0);
    const auto saw = First("Monster", "Pursuing", "saw");
    ASSERT_TRUE(saw) << Told("Monster");
    const auto going = First("Monster", "GoingToPoint", "", saw->frame);
    ASSERT_TRUE(going) << Told("Monster");
    EXPECT_EQ(going->from, "Pursuing") << Told("Monster");
    const auto scanning = First("Monster", "Scanning", "", going->frame);
    EXPECT_TRUE(scanning) << Told("Monster");
    EXPECT_EQ(Complaints(), "");
}

// The slow guard on the platform sees the player walk up, comes down the jump link after them, and goes
// dormant once the player has run beyond its 35 m activity range.
TEST_F(MonsterYard, TheGuardGoesDormantWhenThePlayerLeavesItsRange) {
    Play("monster_yard_guard_input.json");
    std::optional<float> apartWhenLeft;
    bool jumped = false;
    for (double t = 0.5; t <= 40.0; t += 0.1) {
        RunTo(t);
        jumped = jumped || Object("Guard").GetComponent<gloam::NavAgent>()->IsOnJumpLink();
        if (!apartWhenLeft && First("Guard", "Dormant", "left")) apartWhenLeft = Apart("Guard");
    }
    ASSERT_TRUE(First("Guard", "Pursuing", "saw")) << Told("Guard");
    EXPECT_TRUE(jumped) << "the guard left its platform by the jump link";
    ASSERT_TRUE(apartWhenLeft) << Told("Guard");
    EXPECT_GT(*apartWhenLeft, 34.0f);
    EXPECT_EQ(Complaints(), "");
}

}  // namespace
}  // namespace monster_yard_test
