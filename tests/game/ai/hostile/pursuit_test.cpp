// The hostile AI's pursuit: running, shooting or closing in by attack mode and distance, the melee
// reach test, and the second targets it engages instead of the player.

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/type_registry.h"
#include "tests/game/ai/hostile/sight_arena.h"

namespace hostile_test {
namespace {

using gloam::Vec3;

// A point `distance` metres from the origin, 30 degrees right of +Z.
Vec3 Ahead(float distance) {
    const float a = glm::radians(30.0f);
    return {distance * std::sin(a), 0.0f, distance * std::cos(a)};
}

class HostilePursuit : public SightArena {
protected:
    // A monster that never moves (chasing speed 0), so its remaining path stays the distance to the
    // player, with the shooting range fixed at 8 m; `fields` adds to its parameters.
    void PlayStanding(const std::string& fields, Vec3 player) {
        Play(Monster("Monster", {0, 0, 0}, std::string("{") + kClips + R"(,
            "navigationRanges": {"chasingSpeed": 0},
            "rangedAttack": {"shootRangeMin": 8, "shootRangeMax": 8, "dynamicRange": false)" + fields + "}") +
             ", " + Player(player));
        Step(3);  // the path to the player is found
    }
    bool FacesPlayer() {
        const gloam::Transform& t = Object("Monster").GetTransform();
        Vec3 to = PlayerT().Position() - t.Position();
        to.y = 0.0f;
        return glm::dot(t.Forward(), glm::normalize(to)) > 0.999f;
    }
};

// Every row of the attack table, at 1.2 m (within arrivalDistance 1.5), 5 m (within the shooting
// range 8) and 12 m (beyond it). Before the decided step the agent is stopped and both attack
// switches are false, so each action shows in what it changes: a chase resumes the agent, closing
// in turns the AI to face the player exactly and cleans up the ranged attack, a shot stops the blow
// (melee switch true) and cannot start while the ranged switch is false, and the reload guard leaves
// everything as it was.
TEST_F(HostilePursuit, TheAttackTableChoosesRunShootOrStrikeByModeAndDistance) {
    struct Case {
        const char* name;
        const char* mode;
        bool shootOnSight;
        float distance;
        bool reloading;
        bool stopped;
        bool meleeSwitch;
        bool rangedSwitch;
        bool facesExactly;
    };
    const Case cases[] = {
        {"Melee within reach: close in", "Melee", false, 1.2f, false, true, false, false, true},
        {"Melee beyond reach: chase", "Melee", false, 5, false, false, true, false, false},
        {"Ranged within range: shoot", "Ranged", false, 5, false, true, false, false, false},
        {"Ranged within reach: shoot, never strike", "Ranged", false, 1.2f, false, true, false, false, false},
        {"Ranged beyond range: chase", "Ranged", false, 12, false, false, false, true, false},
        {"Ranged beyond range, reloading: nothing", "Ranged", false, 12, true, true, false, false, false},
        {"Ranged, shoot on sight, beyond range: shoot", "Ranged", true, 12, false, true, false, false, false},
        {"Melee_Ranged, shoot on sight, within reach: close in", "Melee_Ranged", true, 1.2f, false, true, false, true, true},
        {"Melee_Ranged, shoot on sight, far: shoot", "Melee_Ranged", true, 12, false, true, true, false, false},
        {"Melee_Ranged beyond range: chase", "Melee_Ranged", false, 12, false, false, true, true, false},
        {"Melee_Ranged beyond range, reloading: nothing", "Melee_Ranged", false, 12, true, true, false, false, false},
        {"Melee_Ranged within reach: close in", "Melee_Ranged", false, 1.2f, false, true, false, true, true},
        {"Melee_Ranged within range: shoot", "Melee_Ranged", false, 5, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        PlayStanding(std::string(", \"shootOnSight\": ") + (c.shootOnSight ? "true" : "false") + R"(},
            "attackMode": ")" + c.mode + "\"", Ahead(c.distance));
        AdvancedAiEnemy& ai = Ai();
        gloam::NavAgent& agent = AgentOf();
        ASSERT_TRUE(ai.isaware);
        if (c.distance <= 1.5f) {
            ASSERT_LE(agent.RemainingDistance(), 1.5f);
        } else {
            ASSERT_NEAR(agent.RemainingDistance(), c.distance, 0.5f);
        }
        agent.isStopped = true;
        ai.meleeAttacksSwitch = false;
        ai.rangedAttacksSwitch = false;
        ai.isreloading = c.reloading;
        Object("Monster").GetTransform().SetRotation(gloam::kIdentity);
        Step();
        EXPECT_EQ(agent.isStopped, c.stopped);
        EXPECT_EQ(ai.meleeAttacksSwitch, c.meleeSwitch);
        EXPECT_EQ(ai.rangedAttacksSwitch, c.rangedSwitch);
        EXPECT_EQ(FacesPlayer(), c.facesExactly);
        if (c.facesExactly) {
            // Closing in leaves the AI upright (a shot then turns it toward the player in 3-D).
            const gloam::Quat q = Object("Monster").GetTransform().Rotation();
            EXPECT_NEAR(q.x, 0.0f, 1e-5f);
            EXPECT_NEAR(q.z, 0.0f, 1e-5f);
        }
        if (!c.stopped) {
            EXPECT_TRUE(Playing("run"));
        }
    }
}

// After closing in, two rays of arrivalDistance look for the player ahead: from half the agent's
// height (1 m), then from the AI's feet. A player hit by either is within reach (no idle); one that
// neither meets (a body hanging above both) sends the AI to idle.
TEST_F(HostilePursuit, TheMeleeReachTestLooksAtTwoHeights) {
    struct Case {
        const char* name;
        const char* collider;
        bool reached;
    };
    const Case cases[] = {
        {"a standing player", R"({"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}})", true},
        {"a crouching player under the upper ray",
         R"({"type": "SphereCollider", "fields": {"center": [0, 0.3, 0], "radius": 0.35}})", true},
        {"a body above both rays",
         R"({"type": "SphereCollider", "fields": {"center": [0, 2.5, 0], "radius": 0.3}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        Play(Monster("Monster", {0, 0, 0}, std::string("{") + kClips + R"(, "navigationRanges": {"chasingSpeed": 0}})") +
             ", " + Player(Ahead(1.2f), c.collider));
        Step(3);
        AdvancedAiEnemy& ai = Ai();
        ASSERT_TRUE(ai.isaware);
        EXPECT_TRUE(AgentOf().isStopped);
        EXPECT_EQ(ai.isIdle, !c.reached);
    }
}

class HostileSecondTargets : public SightArena {
protected:
    // The player stands behind the monster, inside its activity range but out of its sight.
    void PlayWith(const std::string& objects, const std::string& fields = "") {
        Play(Monster("Monster", {0, 0, 0}, std::string("{") + kClips + R"(, "navigationRanges": {"arrivalDistance": 2})" +
                                               fields + "}") +
             ", " + Player({0, 0, -20}) + ", " + objects);
        Step(2);
    }
};

// The scan takes the first collider on the second-target layers in the sight sphere, in creation
// order, that is not a head hit zone and is in clear view; the AI then hunts it instead of the player.
TEST_F(HostileSecondTargets, TheScanTakesTheFirstClearNonHeadCollider) {
    PlayWith(Creature("HeadCollider", {0, 0, 6}) + ", " + Creature("Hidden", {3, 0, 10}) + ", " +
             Wall("Wall", {3, 1.5f, 8}, {3, 3, 0.3f}) + ", " + Creature("Clear", {-3, 0, 9}));
    AdvancedAiEnemy& ai = Ai();
    ASSERT_TRUE(ai.goCompanion);
    EXPECT_EQ(ai.companionGo.Get(), &Object("Clear"));
    EXPECT_FALSE(ai.isAi);
    EXPECT_FALSE(ai.mainTarget);
    EXPECT_TRUE(ai.isaware);
    EXPECT_EQ(AgentOf().stoppingDistance, 1.5f);
    EXPECT_EQ(ai.Situation(), "EngagingSecondTarget");
    EXPECT_LT(glm::distance(AgentOf().Destination(), Vec3(-3, 0, 9)), 0.3f);
    EXPECT_NEAR(ai.dist2, glm::distance(Object("Monster").GetTransform().Position(), Vec3(-3, 0, 9)), 0.2f);
}

// Only the all-layers mask equals the lookup of the layer name "Nothing" (-1) and skips the scan;
// an empty mask scans and finds nothing.
TEST_F(HostileSecondTargets, AnAllLayersOrEmptyMaskEngagesNothing) {
    for (const char* mask : {"-1", "0"}) {
        SCOPED_TRACE(mask);
        runtime.reset();
        PlayWith(Creature("Clear", {-3, 0, 9}),
                 std::string(R"(, "layers": {"mainTarget": 256, "viewObstruction": 512, "secondTargets": )") + mask +
                     "}");
        EXPECT_FALSE(Ai().goCompanion);
        EXPECT_TRUE(Ai().mainTarget);
    }
}

// A second target coming into view takes over from the player in the middle of a chase; the player
// is ignored until it is gone, and then hunted again.
TEST_F(HostileSecondTargets, ASecondTargetTakesOverFromThePlayerUntilItIsGone) {
    Play(Monster("Monster", {0, 0, 0}, std::string("{") + kClips + R"(, "navigationRanges": {"arrivalDistance": 2}})") +
         ", " + Player({0, 0, 12}) + ", " + Creature("Dog", {0, 0, -30}));
    Step(3);
    AdvancedAiEnemy& ai = Ai();
    ASSERT_TRUE(ai.isaware);
    ASSERT_TRUE(ai.mainTarget);

    Object("Dog").GetTransform().SetPosition({-4, 0, 5});
    Step(3);
    ASSERT_TRUE(ai.goCompanion);
    EXPECT_FALSE(ai.mainTarget);
    const Vec3 dog = Object("Dog").GetTransform().Position();
    EXPECT_LT(glm::distance(AgentOf().Destination(), dog), 0.3f);

    gloam::Destroy(Object("Dog"));
    Step(3);  // gone at the end of the first frame, dropped in the second, the player seen in the third
    EXPECT_FALSE(ai.goCompanion);
    EXPECT_FALSE(ai.companionGo);
    EXPECT_TRUE(ai.mainTarget);
    EXPECT_TRUE(ai.meleeAttacksSwitch && ai.rangedAttacksSwitch && ai.wanderingSwitch);
    EXPECT_EQ(AgentOf().stoppingDistance, 2.0f);
    EXPECT_LT(glm::distance(AgentOf().Destination(), PlayerT().Position()), 0.5f);
}

// The reload guard belongs to the sight reaction: engaged with a second target beyond the shooting
// range, an AI chases even while reloading.
TEST_F(HostileSecondTargets, AnEngagedAiChasesEvenWhileReloading) {
    Play(Monster("Monster", {0, 0, 0}, std::string("{") + kClips + R"(, "attackMode": "Melee_Ranged",
        "navigationRanges": {"chasingSpeed": 0},
        "rangedAttack": {"shootRangeMin": 8, "shootRangeMax": 8, "dynamicRange": false}})") +
         ", " + Player({0, 0, -20}) + ", " + Creature("Dog", Ahead(12)));
    Step(4);
    AdvancedAiEnemy& ai = Ai();
    ASSERT_TRUE(ai.goCompanion);
    ASSERT_NEAR(AgentOf().RemainingDistance(), 12.0f, 0.5f);
    AgentOf().isStopped = true;
    ai.isreloading = true;
    Step();
    EXPECT_FALSE(AgentOf().isStopped);
    EXPECT_TRUE(Playing("run"));
}

// Stands in for the defender controller: its health is read through its description.
class DefenderStandIn : public gloam::Component {
public:
    struct Group {
        float healthPoints = 100.0f;
        void Describe(gloam::Schema& s) { s.Field("healthPoints", healthPoints); }
    } generalParameters;
    void Describe(gloam::Schema& s) override { s.Field("generalParameters", generalParameters); }
};

// A second target carrying another kind of AI controller is an AI; its described health is read
// each frame and at 0 it is given up.
TEST_F(HostileSecondTargets, AnotherKindOfAiIsGivenUpWhenItsHealthIsGone) {
    gloam::TypeRegistry::Global().AddComponent<DefenderStandIn>("AdvancedAiDefender");
    PlayWith(Creature("Guard", {-3, 0, 9}, R"(, {"type": "AdvancedAiDefender"})"));
    AdvancedAiEnemy& ai = Ai();
    ASSERT_TRUE(ai.goCompanion);
    EXPECT_TRUE(ai.isAi);
    DefenderStandIn& guard = *Object("Guard").GetComponent<DefenderStandIn>();
    guard.generalParameters.healthPoints = 35.0f;
    Step();
    EXPECT_EQ(ai.comHealth, 35.0f);
    guard.generalParameters.healthPoints = 0.0f;
    Step();
    EXPECT_FALSE(ai.goCompanion);
    EXPECT_TRUE(ai.mainTarget);
    EXPECT_EQ(ai.comHealth, 0.0f);
}

// An AI second target ends the engagement when it dies: the scan finds it again each frame, and its
// health drops it again at once. One that loses its controller is dropped as an AI and taken up again
// at once as a plain target.
TEST_F(HostileSecondTargets, AnAiSecondTargetIsDroppedWhenDeadOrNoLongerAnAi) {
    for (const bool dies : {true, false}) {
        SCOPED_TRACE(dies ? "its health falls to 0" : "its controller is removed");
        runtime.reset();
        PlayWith(Monster("Rival", {-3, 0, 9}, R"({"generalParameters": {"canAlert": false}})", 0, kCreatureLayer));
        AdvancedAiEnemy& ai = Ai();
        ASSERT_TRUE(ai.goCompanion);
        ASSERT_EQ(ai.companionGo.Get(), &Object("Rival"));
        EXPECT_TRUE(ai.isAi);
        EXPECT_EQ(ai.comHealth, 100.0f);
        if (dies) Ai("Rival").generalParameters.healthPoints = 0.0f;
        else gloam::Destroy(Ai("Rival"));
        Step(2);
        if (dies) {
            EXPECT_FALSE(ai.goCompanion);
            EXPECT_FALSE(ai.companionGo);
            EXPECT_TRUE(ai.mainTarget);
            EXPECT_EQ(ai.comHealth, 0.0f);
            EXPECT_EQ(AgentOf().stoppingDistance, 2.0f);
        } else {
            EXPECT_EQ(ai.companionGo.Get(), &Object("Rival"));
            EXPECT_FALSE(ai.isAi);
            EXPECT_FALSE(ai.mainTarget);
        }
    }
}

}  // namespace
}  // namespace hostile_test
