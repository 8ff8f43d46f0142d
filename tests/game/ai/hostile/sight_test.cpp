// The hostile AI's sight through its trigger sphere: what counts as seen, what the sight reaction
// and the leave report do, and the alerts that go out on sight and come in from neighbours.

#include <glm/geometric.hpp>

#include "engine/core/messages.h"
#include "engine/core/trace.h"
#include "game/ai/hostile/perception_markers.h"
#include "tests/game/ai/hostile/sight_arena.h"

namespace hostile_test {
namespace {

using gloam::Vec3;

class HostileSight : public SightArena {};

TEST_F(HostileSight, TheTargetIsSeenInTheSphereInClearViewWhenDetectable) {
    struct Case {
        const char* name;
        Vec3 player;
        bool wall;        ///< a wall across the view 4 m ahead
        bool detectable;
        bool seen;
    };
    const Case cases[] = {
        {"in the sphere and clear", {0, 0, 8}, false, true, true},
        {"behind a wall", {0, 0, 8}, true, true, false},
        {"not detectable", {0, 0, 8}, false, false, false},
        // The sphere is centred 8.5 m ahead: 3 m behind the AI is outside it, though inside the
        // trigger sphere.
        {"right behind the AI", {0, 0, -3}, false, true, false},
        {"beside the AI, inside the sphere", {6, 0, 2}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        std::string objects = Monster("Monster", {0, 0, 0}, std::string("{") + kClips + "}") + ", " +
                              Player(c.player, std::string(R"({"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}},
                                     {"type": "Detectable", "fields": {"detectable": )") +
                                                     (c.detectable ? "true" : "false") + "}}");
        if (c.wall) objects += ", " + Wall("Wall", {0, 1.5f, 4}, {8, 3, 0.3f});
        Play(objects);
        Step(3);
        AdvancedAiEnemy& ai = Ai();
        EXPECT_FALSE(ai.isExited);  // the trigger sphere reports the player in every case
        EXPECT_FALSE(ai.startSwitch);
        EXPECT_EQ(ai.isaware, c.seen);
        EXPECT_EQ(ai.Situation(), c.seen ? "Pursuing" : "IdleInPlace");
        if (c.seen) {
            EXPECT_LT(glm::distance(AgentOf().Destination(), c.player), 0.3f);
            EXPECT_TRUE(ai.cancheck && ai.onetimecheck);
            EXPECT_TRUE(Playing("run"));
        } else {
            EXPECT_TRUE(Playing("idle"));
        }
    }
}

// Colliders on the target's layers that are not the target are passed over: with one of them in
// the sphere and the target out of it, the step does nothing, so an aware AI stays aware; with
// nothing in the sphere it runs the unaware step.
TEST_F(HostileSight, OnlyTheTargetsOwnCollidersCountInTheSphere) {
    for (const bool decoy : {true, false}) {
        SCOPED_TRACE(decoy ? "a decoy on the player's layer stays in view" : "nothing left in view");
        runtime.reset();
        std::string objects = Monster("Monster", {0, 0, 0}, std::string("{") + kClips + "}") + ", " + Player({0, 0, 8});
        if (decoy)
            objects += R"(, {"name": "Decoy", "layer": 8, "position": [2, 0, 9],
                "components": [{"type": "SphereCollider", "fields": {"center": [0, 1, 0]}}]})";
        Play(objects);
        Step(2);
        ASSERT_TRUE(Ai().isaware);
        PlayerT().SetPosition({0, 0, -3});
        Step(2);
        EXPECT_FALSE(Ai().isExited);
        EXPECT_EQ(Ai().isaware, decoy);
        // Nor is the decoy taken for the player: the chase did not turn to where the player went.
        if (decoy) {
            EXPECT_GT(glm::distance(AgentOf().Destination(), PlayerT().Position()), 5.0f);
        }
    }
}

// The player's colliders all sit on the player's object: each is the target, and the AI sees it.
TEST_F(HostileSight, ATargetWithSeveralCollidersIsSeen) {
    Play(Monster("Monster", {0, 0, 0}, std::string("{") + kClips + "}") + ", " +
         Player({0, 0, 8}, R"({"type": "BoxCollider", "fields": {"center": [0, 1.6, 0], "size": [0.4, 0.4, 0.4]}},
                              {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}})"));
    Step(2);
    EXPECT_TRUE(Ai().isaware);
}

TEST_F(HostileSight, LeavingTheActivityRangeStopsTheAiAndOnlyTheTargetCounts) {
    Play(Monster("Monster", {0, 0, 0}, std::string("{") + kClips + "}") + ", " + Player({0, 0, 8}) + ", " +
         Creature("Rat", {0, 0, -5}));
    World().Trace().Keep(true);
    Step(3);
    ASSERT_TRUE(Ai().isaware);
    ASSERT_FALSE(AgentOf().isStopped);

    Object("Rat").GetTransform().SetPosition({0, 0, -40});  // leaves the sphere: not the target
    Step(2);
    EXPECT_FALSE(Ai().isExited);
    EXPECT_FALSE(AgentOf().isStopped);

    PlayerT().SetPosition({0, 0, 40});
    Ai().wanderingSwitch = false;
    Step(2);
    AdvancedAiEnemy& ai = Ai();
    EXPECT_TRUE(ai.isExited);
    EXPECT_TRUE(AgentOf().isStopped);
    EXPECT_TRUE(ai.wanderingSwitch);
    EXPECT_TRUE(ai.isIdle);
    EXPECT_EQ(ai.Situation(), "Dormant");

    std::vector<std::string> changes;
    for (const gloam::TraceRecord& r : World().Trace().Records())
        if (r.object == "Monster") changes.push_back(r.from + ">" + r.to + ":" + r.cause);
    EXPECT_EQ(changes, (std::vector<std::string>{"Dormant>Pursuing:saw", "Pursuing>Dormant:left"}));
}

class HostileAlerts : public SightArena {
protected:
    // A neutral aggressive NPC looking away from the player, so only an alert can set it going.
    static std::string Npc(const std::string& name, gloam::Vec3 at) {
        return Monster(name, at, std::string(R"({"layers": {"mainTarget": 256, "viewObstruction": 512}, )") + kClips + "}",
                       180, 0, "AdvancedAiNpcAggressive");
    }
    // Alerted on sight: hostile for good and heading for the player.
    bool Alerted(const std::string& name) {
        const AdvancedAiEnemy& npc = Ai(name);
        return !npc.isNpc && npc.gosearch && npc.lastTargetPos == PlayerT().Position();
    }
};

// The watcher sees the player; the hostile AIs and aggressive NPCs within alertDistance (12 m) of it
// head for the player, those farther do not, and it alerts once per awareness.
TEST_F(HostileAlerts, ASightAlertReachesNeighboursWithinAlertDistanceOncePerAwareness) {
    const std::string sleeper = std::string("{") + kClips + "}";
    Play(Monster("Watcher", {0, 0, 0}, sleeper) + ", " + Player({0, 0, 8}) + ", " +
         // Both look away from the player, so only the alert can set them going.
         Monster("Near", {11.9f, 0, 0}, sleeper, 180) + ", " + Monster("Far", {-12.5f, 0, 0}, sleeper, 180) + ", " +
         Npc("NearNpc", {0, 0, -11}) + ", " + Npc("FarNpc", {0, 0, -13}));
    Ai("Near").inplacelocation = Vec3(50, 0, 50);
    Step(2);
    AdvancedAiEnemy& watcher = Ai("Watcher");
    AdvancedAiEnemy& near = Ai("Near");
    AdvancedAiEnemy& far = Ai("Far");
    ASSERT_TRUE(watcher.isaware);
    EXPECT_TRUE(watcher.oneTimeAlerted);
    EXPECT_EQ(watcher.enemies.size(), 3u);
    EXPECT_EQ(watcher.aggressives.size(), 2u);
    EXPECT_FALSE(watcher.gosearch);  // it does not alert itself

    EXPECT_TRUE(near.gosearch);
    EXPECT_FALSE(near.isaware);
    EXPECT_EQ(near.lastTargetPos, PlayerT().Position());
    EXPECT_LT(glm::distance(AgentOf("Near").Destination(), PlayerT().Position()), 0.3f);
    // Without got-hit clips an In_Place AI takes the spot where it was alerted as its home.
    // (It has walked a step since.)
    EXPECT_LT(glm::distance(near.inplacelocation, Vec3(11.9f, 0, 0)), 0.3f);
    EXPECT_FALSE(far.gosearch);
    EXPECT_TRUE(Alerted("NearNpc"));
    EXPECT_TRUE(Ai("FarNpc").isNpc);
    EXPECT_FALSE(Ai("FarNpc").gosearch);

    near.gosearch = false;
    Ai("NearNpc").gosearch = false;
    Step(5);
    EXPECT_FALSE(near.gosearch);
    EXPECT_FALSE(Ai("NearNpc").gosearch);

    // Losing sight ends the awareness; the next sighting alerts again.
    Object("Player").GetComponent<Detectable>()->detectable = false;
    Step(2);
    EXPECT_FALSE(watcher.oneTimeAlerted);
    Object("Player").GetComponent<Detectable>()->detectable = true;
    Step(2);
    EXPECT_TRUE(near.gosearch);
    EXPECT_TRUE(Alerted("NearNpc"));
}

TEST_F(HostileAlerts, AnAiThatMayNotAlertTellsNobody) {
    Play(Monster("Watcher", {0, 0, 0}, std::string(R"({"generalParameters": {"canAlert": false}, )") + kClips + "}") +
         ", " + Player({0, 0, 8}) + ", " + Monster("Near", {5, 0, 0}, std::string("{") + kClips + "}", 180) + ", " +
         Npc("NearNpc", {0, 0, -5}));
    Step(2);
    ASSERT_TRUE(Ai("Watcher").isaware);
    EXPECT_FALSE(Ai("Near").gosearch);
    EXPECT_TRUE(Ai("NearNpc").isNpc);
    EXPECT_FALSE(Ai("NearNpc").gosearch);
}

// The receiving side: a sight alert sends the AI to the target unless it is busy with a hit or a
// second target; a hit alert sends it to the neighbour that was struck.
TEST_F(HostileAlerts, AlertsReceivedSendTheAiToThePointUnlessBusy) {
    struct Case {
        const char* name;
        bool hitClips;
        bool hitPlaying;
        bool engaged;  ///< goCompanion, and mainTarget false
        bool heads;
        bool newHome;
    };
    const Case cases[] = {
        {"no got-hit clips, hunting the player", false, false, false, true, true},
        {"no got-hit clips, engaged elsewhere", false, false, true, false, false},
        {"got-hit clips, none playing", true, false, false, true, false},
        {"got-hit clips, one playing", true, true, false, false, false},
        {"got-hit clips, engaged elsewhere", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        const std::string clips = c.hitClips ? R"("animations": {"idleAnim": ["idle"], "gotHitAnim": ["hit"]})" : kClips;
        Play(Monster("Monster", {0, 0, 0}, "{" + clips + "}", 180) + ", " + Player({3, 0, 6}));
        AdvancedAiEnemy& ai = Ai();
        ai.inplacelocation = Vec3(20, 0, 20);
        if (c.hitPlaying) Object("Monster/Model").GetComponent<gloam::ClipPlayer>()->Play("hit");
        ai.goCompanion = c.engaged;
        ai.mainTarget = !c.engaged;
        ai.AlertOnSight();
        EXPECT_EQ(ai.gosearch, c.heads);
        EXPECT_EQ(ai.lastTargetPos == PlayerT().Position(), c.heads);
        EXPECT_EQ(ai.inplacelocation == Object("Monster").GetTransform().Position(), c.newHome);
    }

    AdvancedAiEnemy& ai = Ai();
    ai.goCompanion = false;
    gloam::SceneObject& struck = World().CreateObject("Struck");
    struck.GetTransform().SetPosition({-4, 0, 2});
    ai.AlertOnHit(struck.GetTransform());
    EXPECT_TRUE(ai.alerted);
    EXPECT_TRUE(ai.gosearch);
    EXPECT_EQ(ai.lastTargetPos, Vec3(-4, 0, 2));
    Step();
    EXPECT_LT(glm::distance(AgentOf().Destination(), Vec3(-4, 0, 2)), 0.3f);
}

}  // namespace
}  // namespace hostile_test
