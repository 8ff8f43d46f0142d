// The retreat of a badly hurt hostile AI: when it starts, where it goes (a fixed point, a drawn one,
// or what a bounded search settles for), and how the AI comes back healed and wounded.

#include <glm/geometric.hpp>

#include "engine/core/messages.h"
#include "engine/physics/colliders.h"
#include "tests/game/ai/hostile/attack_arena.h"

namespace hostile_test {
namespace {

using gloam::Vec3;

class HostileRetreat : public AttackArena {
protected:
    bool Perceiving() {
        return Object("Monster/TriggerSphere").GetComponent<gloam::SphereCollider>()->Enabled();
    }
    // The player far outside the activity range, so that only the retreat moves the AI.
    static std::string FarPlayer() { return TargetPlayer({0, 0, -28}); }
};

// The retreat starts at the first frame with health at or below retreatHealthValue (10); the AI
// stops perceiving, runs to its retreat point with the retreat clip, and there gains replenishHealth
// (50), idles wounded in place for good and perceives again. Another retreat follows a second fall
// only with multipleRetreats.
TEST_F(HostileRetreat, TheAiRetreatsAtItsHealthValueAndComesBackHealed) {
    const struct {
        const char* name;
        float health;
        bool multiple;
        bool retreats;
        bool retreatsAgain;
    } cases[] = {
        {"just above the value", 10.5f, false, false, false},
        {"at the value, once", 10.0f, false, true, false},
        {"at the value, with multipleRetreats", 10.0f, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        Play(AttackMonster(std::string(R"({"patrolMode": "Dynamic_Wandering",
                "navigationRanges": {"goIdleRadius": 20, "patrolSpeed": 5},
                "animations": {"idleAnim": ["idle"], "chasingAnim": ["run"], "retreatAnim": "flee",
                               "woundedIdle": "wounded"},
                "generalParameters": {"canRetreat": true, "retreatDestination": "hideout", "multipleRetreats": )") +
                           (c.multiple ? "true" : "false") + "}}") +
             R"(, {"id": "hideout", "name": "Hideout", "position": [6, 0, -4]}, )" + FarPlayer());
        AdvancedAiEnemy& ai = Ai();
        ai.generalParameters.healthPoints = c.health;
        Step();
        EXPECT_EQ(ai.isretreat, c.retreats);
        if (!c.retreats) {
            EXPECT_TRUE(Perceiving());
            continue;
        }
        EXPECT_EQ(ai.Situation(), "Retreating");
        EXPECT_FALSE(Perceiving());
        EXPECT_TRUE(Playing("flee"));
        EXPECT_LT(glm::distance(AgentOf().Destination(), Vec3(6, 0, -4)), 0.3f);
        ASSERT_TRUE(StepUntil([&] { return !ai.isretreat; }, 300));
        EXPECT_LT(glm::distance(Object("Monster").GetTransform().Position(), Vec3(6, 0, -4)), 1.6f);
        EXPECT_EQ(ai.generalParameters.healthPoints, 60.0f);
        EXPECT_TRUE(Perceiving());
        EXPECT_EQ(ai.animations.idleAnim, std::vector<std::string>{"wounded"});
        EXPECT_EQ(ai.patrolMode, AdvancedAiEnemy::patmode::In_Place);
        EXPECT_TRUE(Playing("wounded"));

        ai.generalParameters.healthPoints = 5.0f;
        Step();
        // Already at its retreat point, the AI arrives in the frame it sets out.
        EXPECT_EQ(ai.generalParameters.healthPoints, c.retreatsAgain ? 55.0f : 5.0f);
    }
}

// Its trigger sphere is off while it retreats, so a player who walks out of the activity range
// (20 m) meanwhile sends no leave report: at the retreat point the AI finds the player beyond it and
// goes dormant, idling now or once its arrival clip has ended. A player still within range is not
// given up.
TEST_F(HostileRetreat, APlayerWhoLeftTheRangeDuringTheRetreatIsGivenUpOnArrival) {
    const struct {
        const char* name;
        Vec3 playerTo;
        const char* arrivalClip;
        bool exited;
    } cases[] = {
        {"the player 25 m off", {0, 0, -28}, "", true},
        {"the player 25 m off, an arrival clip", {0, 0, -28}, "arrive", true},
        {"the player 10 m off", {0, 0, 4}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        Play(AttackMonster(std::string(R"({"navigationRanges": {"goIdleRadius": 20},
                "animations": {"idleAnim": ["idle"], "chasingAnim": ["run"], "retreatAnim": "flee",
                               "retreatArrivalAnim": ")") + c.arrivalClip + R"("},
                "generalParameters": {"canRetreat": true, "retreatDestination": "hideout"}})") +
             R"(, {"id": "hideout", "name": "Hideout", "position": [6, 0, -4]}, )" + TargetPlayer({0, 0, 4}));
        AdvancedAiEnemy& ai = Ai();
        ASSERT_TRUE(StepUntil([&] { return ai.Situation() == "Pursuing"; }, 50));
        ai.generalParameters.healthPoints = 5.0f;
        Step();
        ASSERT_TRUE(ai.isretreat);
        PlayerT().SetPosition(c.playerTo);
        ASSERT_TRUE(StepUntil([&] { return !ai.isretreat; }, 300));
        EXPECT_EQ(ai.isExited, c.exited);
        if (!c.exited) {
            Step(5);
            EXPECT_FALSE(ai.isExited) << "the player is inside the sphere again";
            EXPECT_NE(ai.Situation(), "Dormant");
            continue;
        }
        EXPECT_EQ(ai.Situation(), "Dormant");
        EXPECT_TRUE(AgentOf().isStopped);
        if (*c.arrivalClip) {
            EXPECT_TRUE(Playing("arrive")) << "the arrival clip is not cut short";
            ASSERT_TRUE(StepUntil([&] { return !Playing("arrive"); }, 50));
            Step();
        }
        EXPECT_TRUE(ai.isIdle);
        Step(20);
        EXPECT_EQ(ai.Situation(), "Dormant");
    }
}

// Back on its feet the AI alerts the hostile AIs within alertDistance (12 m) as a sighting does:
// they head for the player.
TEST_F(HostileRetreat, TheRecoveredAiAlertsItsNeighbours) {
    Play(AttackMonster(R"({"generalParameters": {"canRetreat": true, "retreatDestination": "hideout"}})") +
         R"(, {"id": "hideout", "name": "Hideout", "position": [4, 0, 0]}, )" +
         AttackMonster("{}", {-6, 0, 0}, "Near") + ", " + AttackMonster("{}", {-6, 0, 20}, "Far") + ", " + FarPlayer());
    AdvancedAiEnemy& ai = Ai();
    ai.generalParameters.healthPoints = 5.0f;
    Step();
    ASSERT_TRUE(ai.isretreat);
    EXPECT_FALSE(Ai("Near").gosearch) << "no alert while retreating";
    ASSERT_TRUE(StepUntil([&] { return !ai.isretreat; }, 300));
    EXPECT_TRUE(Ai("Near").gosearch);
    EXPECT_EQ(Ai("Near").lastTargetPos, PlayerT().Position());
    EXPECT_FALSE(Ai("Far").gosearch);
}

// A hit that leaves the AI at its retreat health sets it running only once the hit reaction (its
// half-second got-hit clip) is over.
TEST_F(HostileRetreat, TheRetreatOfAHitAiWaitsForTheEndOfItsHitReaction) {
    Play(AttackMonster(R"({"animations": {"idleAnim": ["idle"], "chasingAnim": ["run"], "gotHitAnim": ["hit"]},
            "generalParameters": {"canRetreat": true, "retreatDestination": "hideout"}})") +
         R"(, {"id": "hideout", "name": "Hideout", "position": [6, 0, -4]}, )" + FarPlayer());
    AdvancedAiEnemy& ai = Ai();
    gloam::SendMessage(Object("Monster"), "GotHit", 90.0f);
    ASSERT_TRUE(ai.isHit);
    Step(20);
    EXPECT_TRUE(ai.isHit);
    EXPECT_FALSE(ai.isretreat);
    ASSERT_TRUE(StepUntil([&] { return !ai.isHit; }, 30));
    Step();
    EXPECT_TRUE(ai.isretreat);
    EXPECT_LT(glm::distance(AgentOf().Destination(), Vec3(6, 0, -4)), 0.3f);
}

// Without a fixed point the AI draws one 5 to 10 m away along the offsets of its table, and takes
// the first that a complete walkable path reaches. The search is bounded: when every draw is
// unreachable it takes the farthest point a partial path came to, and with no path at all it
// retreats where it stands (and so recovers at once).
TEST_F(HostileRetreat, TheRetreatPointSearchEndsWithAReachablePointOrWhereTheAiStands) {
    const Vec3 at{20, 0, 20};
    const struct {
        const char* name;
        std::string floors;
        float minMoved;
        float maxMoved;
    } cases[] = {
        {"an open floor: a drawn point", Floor("Floor", {0, 0, 0}, {60, 1, 60}), 5.0f, 14.2f},
        {"an island inside a ring out of reach: the farthest partial end",
         Floor("Island", at, {4, 1, 4}) + ", " + Floor("North", at + Vec3(0, 0, 8), {24, 1, 8}) + ", " +
             Floor("South", at + Vec3(0, 0, -8), {24, 1, 8}) + ", " + Floor("East", at + Vec3(8, 0, 0), {8, 1, 8}) +
             ", " + Floor("West", at + Vec3(-8, 0, 0), {8, 1, 8}),
         0.3f, 2.2f},
        {"an island with nothing near: where it stands", Floor("Island", at, {4, 1, 4}), 0.0f, 0.01f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        Play(AttackMonster(R"({"generalParameters": {"canRetreat": true}})", at) + ", " + TargetPlayer(at + Vec3(0, 0, -28)),
             c.floors);
        AdvancedAiEnemy& ai = Ai();
        ai.generalParameters.healthPoints = 8.0f;
        const Vec3 stood = Object("Monster").GetTransform().Position();
        Step();
        ASSERT_TRUE(ai.onetimeretreat) << "the retreat began";
        const float moved = glm::distance(ai.rPosition, stood);
        EXPECT_GE(moved, c.minMoved);
        EXPECT_LE(moved, c.maxMoved);
        EXPECT_LT(glm::distance(AgentOf().Destination(), ai.rPosition), 0.3f);
        ASSERT_TRUE(StepUntil([&] { return !ai.isretreat; }, 400));
        EXPECT_EQ(ai.generalParameters.healthPoints, 58.0f);
    }
}

}  // namespace
}  // namespace hostile_test
