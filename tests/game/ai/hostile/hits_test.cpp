// What a struck monster does: the health a hit takes and when it kills, the hit reaction of a
// Stupid and a Smart AI with and without got-hit clips, the alerts it sends to its neighbours, and
// turning toward a defender that struck it.

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/messages.h"
#include "tests/game/ai/hostile/fight_arena.h"

namespace hostile_test {
namespace {

using gloam::Vec3;

// Behind the monster, inside its activity range and outside its sight sphere: the player is there
// but unseen, so the monster idles in place until something happens to it.
constexpr Vec3 kPlayerBehind{0, 0, -10};

class HostileHits : public FightArena {
protected:
    void PlayFighter(const std::string& fields) {
        Play(Fighter("Monster", {0, 0, 0}, fields) + ", " + Player(kPlayerBehind));
        Step(3);
    }
    void Hit(float amount, const std::string& monster = "Monster") {
        EXPECT_EQ(gloam::SendMessage(Object(monster), "GotHit", amount), 1);
    }
    static float FlatDistance(Vec3 a, Vec3 b) { return glm::length(gloam::Vec2(a.x - b.x, a.z - b.z)); }
    // The angle in degrees between the monster's forward and the level direction to `point`.
    float AngleTo(Vec3 point, const std::string& monster = "Monster") {
        const gloam::Transform& t = Object(monster).GetTransform();
        Vec3 to = point - t.Position();
        to.y = 0.0f;
        Vec3 forward = t.Forward();
        forward.y = 0.0f;
        return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(forward), glm::normalize(to)), -1.0f, 1.0f)));
    }
};

TEST_F(HostileHits, AHitOfExactlyTheRemainingHealthKillsAtOnceALargerOneAtTheNextFrame) {
    const struct {
        const char* name;
        float amount;
        bool deadAtOnce, reacting;  ///< right after the hit
        float healthAtOnce;
        bool deadNextFrame;
    } cases[] = {
        {"exactly the health left", 40, true, false, 0, true},
        {"more than the health left", 55, false, false, -15, true},
        {"less than the health left", 25, false, true, 15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        PlayFighter(std::string("{") + FighterClips(true, true) + R"(, "generalParameters": {"healthPoints": 40}})");
        AdvancedAiEnemy& ai = Ai();
        Hit(c.amount);
        EXPECT_EQ(ai.isDead, c.deadAtOnce);
        EXPECT_EQ(ai.isHit, c.reacting);
        EXPECT_FLOAT_EQ(ai.generalParameters.healthPoints, c.healthAtOnce);
        Step();
        EXPECT_EQ(Playing("die"), c.deadNextFrame);
        EXPECT_EQ(Object("Monster").GetComponent<AdvancedAiEnemy>() == nullptr, c.deadNextFrame);
    }
}

// A hit stops the agent and whatever routine ran, and remembers where the player stood. The
// reaction lasts the got-hit clip (0.5 s), or one frame without clips; then every switch is free
// again, a Stupid AI turns toward the player and a Smart one heads for where the player stood. An
// idling AI goes back to its idle clip when the got-hit clip is over.
TEST_F(HostileHits, TheHitReactionLastsItsClipThenAStupidAiTurnsAndASmartOneSearches) {
    const struct {
        const char* name;
        const char* mode;
        bool hitClips;
        int minFrames, maxFrames;  ///< frames until the reaction has ended
    } cases[] = {
        {"Stupid with got-hit clips", "Stupid", true, 24, 27},
        {"Stupid without got-hit clips", "Stupid", false, 1, 1},
        {"Smart with got-hit clips", "Smart", true, 24, 27},
        {"Smart without got-hit clips", "Smart", false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        PlayFighter(std::string("{") + FighterClips(c.hitClips) + R"(, "intelligenceMode": ")" + c.mode + "\"}");
        AdvancedAiEnemy& ai = Ai();
        const auto ouch = Sound("Ouch", 1.0f);
        ai.sounds.gotHitSfx = ouch;
        ai.meleeAttacksSwitch = ai.rangedAttacksSwitch = ai.waypointSwitch = false;
        ai.StartRoutine("ScanArea");
        AudioOf().loop = true;

        Hit(30);
        EXPECT_TRUE(ai.isHit);
        EXPECT_FLOAT_EQ(ai.generalParameters.healthPoints, 70);
        EXPECT_TRUE(AgentOf().isStopped);
        EXPECT_FALSE(ai.IsRoutineRunning("ScanArea"));
        EXPECT_EQ(ai.lastTargetPos, kPlayerBehind);
        EXPECT_EQ(Playing("hit"), c.hitClips);
        EXPECT_EQ(Voices(AudioOf(), ouch), 1);
        EXPECT_FALSE(AudioOf().loop);

        int frames = 0;
        while (ai.isHit && frames < 100) {
            Step();
            ++frames;
        }
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_TRUE(ai.meleeAttacksSwitch && ai.rangedAttacksSwitch && ai.waypointSwitch && ai.wanderingSwitch);
        if (c.hitClips) {
            EXPECT_TRUE(Playing("idle"));
        }
        if (std::string(c.mode) == "Stupid") {
            EXPECT_TRUE(ai.rotateUpdate);
            EXPECT_FALSE(ai.gosearch);
            EXPECT_TRUE(StepUntil([&] { return AngleTo(kPlayerBehind) < 20.0f; }, 200));
        } else {
            EXPECT_FALSE(ai.rotateUpdate);
            EXPECT_TRUE(ai.gosearch);
            EXPECT_LT(glm::distance(AgentOf().Destination(), kPlayerBehind), 0.01f);
        }
    }
}

// The neighbours within alertDistance (12 m, at most) head for the struck monster, except those on
// a layer it hunts (its second targets, layer 10): those are prey, not allies.
TEST_F(HostileHits, AHitAlertsTheMonstersOfItsOwnKindWithinAlertDistance) {
    const std::string plain = std::string("{") + FighterClips(false) + "}";
    Play(Fighter("Monster", {0, 0, 0}, plain) + ", " + Fighter("Near", {5, 0, 0}, plain) + ", " +
         Fighter("Edge", {12, 0, 0}, plain) + ", " + Fighter("Far", {12.5f, 0, 0}, plain) + ", " +
         Fighter("Prey", {-5, 0, -3}, plain, kCreatureLayer) + ", " + Player({0, 0, -20}));
    Step(3);
    const Vec3 struck = Object("Monster").GetTransform().Position();
    Hit(10);
    const struct {
        const char* name;
        bool alerted;
    } neighbours[] = {{"Near", true}, {"Edge", true}, {"Far", false}, {"Prey", false}};
    for (const auto& n : neighbours) {
        SCOPED_TRACE(n.name);
        const AdvancedAiEnemy& other = Ai(n.name);
        EXPECT_EQ(other.alerted, n.alerted);
        EXPECT_EQ(other.gosearch, n.alerted);
        if (n.alerted) {
            EXPECT_EQ(other.lastTargetPos, struck);
        }
    }
    EXPECT_FALSE(Ai().alerted);
}

// The alert sound plays on every hit when the AI alerts at all, with nobody near and whether or not
// it has played during this awareness.
TEST_F(HostileHits, EveryHitPlaysTheAlertSoundWhenTheAiAlerts) {
    for (const bool canAlert : {true, false}) {
        SCOPED_TRACE(canAlert ? "alerting" : "not alerting");
        runtime.reset();
        PlayFighter(std::string("{") + FighterClips(false) + R"(, "generalParameters": {"canAlert": )" +
                    (canAlert ? "true" : "false") + "}}");
        AdvancedAiEnemy& ai = Ai();
        const auto alarm = Sound("Alarm", 2.0f);
        ai.sounds.alertSfx = alarm;
        ai.played = true;
        Hit(10);
        EXPECT_EQ(Voices(AudioOf(), alarm), canAlert ? 1 : 0);
        Step();
        Hit(10);
        EXPECT_EQ(Voices(AudioOf(), alarm), canAlert ? 2 : 0);
    }
}

// A hit stops a retreating monster only for its reaction: then it carries on to its retreat point
// and recovers there.
TEST_F(HostileHits, AHitOnTheWayDoesNotEndTheRetreat) {
    for (const bool hitClips : {true, false}) {
        SCOPED_TRACE(hitClips ? "with got-hit clips" : "without");
        runtime.reset();
        Play(Fighter("Monster", {0, 0, 0}, std::string("{") + FighterClips(hitClips) + R"(,
                "navigationRanges": {"goIdleRadius": 20},
                "generalParameters": {"canRetreat": true, "retreatDestination": "hideout", "healthPoints": 10}})") +
             R"(, {"id": "hideout", "name": "Hideout", "position": [8, 0, -8]}, )" + Player({0, 0, -28}));
        AdvancedAiEnemy& ai = Ai();
        Step(10);
        ASSERT_TRUE(ai.isretreat);
        Hit(2);
        EXPECT_TRUE(AgentOf().isStopped);
        ASSERT_TRUE(StepUntil([&] { return !ai.isretreat; }, 400));
        EXPECT_LT(FlatDistance(Object("Monster").GetTransform().Position(), Vec3(8, 0, -8)), 1.6f);
        EXPECT_FLOAT_EQ(ai.generalParameters.healthPoints, 58.0f);
    }
}

// A hit ends a reload under way with the other routines: once the reaction is over, a ranged
// monster whose quarry is beyond its shooting range (8 m) chases again instead of waiting for a
// reload that will never finish. Its chasing speed is 0, so the chase shows as the agent resumed.
TEST_F(HostileHits, AHitEndsAReloadUnderWay) {
    Play(Fighter("Monster", {0, 0, 0}, std::string("{") + FighterClips(false) + R"(, "attackMode": "Ranged",
            "navigationRanges": {"chasingSpeed": 0},
            "rangedAttack": {"shootRangeMin": 8, "shootRangeMax": 8, "dynamicRange": false, "shootInterval": 5}})") +
         ", " + Player({0, 0, 12}));
    Step(3);
    AdvancedAiEnemy& ai = Ai();
    ai.StartRoutine("Reload");
    ASSERT_TRUE(ai.isreloading);
    ASSERT_TRUE(AgentOf().isStopped);
    Hit(5);
    EXPECT_FALSE(ai.IsRoutineRunning("Reload"));
    EXPECT_FALSE(ai.isreloading);
    EXPECT_TRUE(StepUntil([&] { return !ai.isHit && !AgentOf().isStopped; }, 20));
}

// A defender's blow on an idling monster turns it toward the defender, whose position comes right
// after the blow; facing it, the monster stops. Where the player stood is not taken from the blow.
TEST_F(HostileHits, ADefendersBlowTurnsTheAiTowardTheDefender) {
    PlayFighter(std::string("{") + FighterClips(true) + "}");
    AdvancedAiEnemy& ai = Ai();
    const Vec3 defender{6, 0, 1};
    EXPECT_EQ(gloam::SendMessage(Object("Monster"), "GotHitFromDefender", 10.0f), 1);
    EXPECT_EQ(gloam::SendMessage(Object("Monster"), "GetPosition", defender, gloam::Require::Receiver), 1);
    EXPECT_TRUE(ai.rotateUpdateFromDefender);
    EXPECT_TRUE(ai.isHit);
    EXPECT_GT(AngleTo(defender), 60.0f);
    AgentOf().Resume();
    EXPECT_TRUE(StepUntil([&] { return !ai.rotateUpdateFromDefender; }, 100));
    EXPECT_LT(AngleTo(defender), 20.0f);
    EXPECT_TRUE(AgentOf().isStopped);
    EXPECT_EQ(ai.lastTargetPos, Vec3(0, 0, 0));
}

}  // namespace
}  // namespace hostile_test
