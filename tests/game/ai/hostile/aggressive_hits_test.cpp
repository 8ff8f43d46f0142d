// Where a struck or dying aggressive NPC differs from the hostile AI: whom its hits alert and how,
// the end of its hit reaction that makes it hostile, and a death without messages or a change of
// layer that removes the NPC's own component from the corpse.

#include <glm/geometric.hpp>

#include "engine/core/messages.h"
#include "game/ai/hostile/advanced_ai_npc_aggressive.h"
#include "tests/game/ai/hostile/fight_arena.h"

namespace hostile_test {
namespace {

using gloam::Vec3;

constexpr const char* kNpc = "AdvancedAiNpcAggressive";

class AggressiveHits : public FightArena {
protected:
    void Hit(const std::string& who, float amount = 10.0f) {
        EXPECT_EQ(gloam::SendMessage(Object(who), "GotHit", amount), 1);
    }
};

// A hostile AI's hit tells the aggressive NPCs near it what a sighting would (they turn hostile and
// search where the player is); an NPC's hit calls everyone near it to where it stands, hostile AIs
// on any layer and the other NPCs alike. The NPC's alert sound plays on every hit.
TEST_F(AggressiveHits, AnNpcsHitAlertsEveryoneNearWithoutTheLayerFilter) {
    const std::string plain = std::string("{") + FighterClips(false) + "}";
    Play(Fighter("Monster", {0, 0, 0}, plain) + ", " + Fighter("Npc", {4, 0, 0}, plain, 0, kNpc) + ", " +
         Fighter("OtherNpc", {0, 0, -4}, plain, 0, kNpc) + ", " + Fighter("Prey", {-4, 0, -2}, plain, kCreatureLayer) +
         ", " + Fighter("FarNpc", {-20, 0, -20}, plain, 0, kNpc) + ", " + Player({20, 0, -20}));
    Step(3);

    Hit("Monster");
    EXPECT_FALSE(Ai("Npc").isNpc);
    EXPECT_TRUE(Ai("Npc").gosearch);
    EXPECT_FALSE(Ai("Npc").alerted);  // a sighting's alert, not a hit's
    EXPECT_EQ(Ai("Npc").lastTargetPos, Object("Player").GetTransform().Position());
    EXPECT_TRUE(Ai("FarNpc").isNpc);
    EXPECT_FALSE(Ai("Prey").alerted);

    // The NPC is given the hostile AI's prey layer as a second target it does not have: no filter.
    AdvancedAiEnemy& npc = Ai("OtherNpc");
    npc.layers.secondTargets = kCreatureMask;
    const auto alarm = Sound("Alarm", 2.0f);
    npc.sounds.alertSfx = alarm;
    Hit("OtherNpc");
    const Vec3 struck = Object("OtherNpc").GetTransform().Position();
    for (const char* name : {"Monster", "Npc", "Prey"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Ai(name).alerted);
        EXPECT_EQ(Ai(name).lastTargetPos, struck);
    }
    EXPECT_FALSE(Ai("OtherNpc").alerted);
    EXPECT_TRUE(Ai("FarNpc").isNpc);
    EXPECT_EQ(Voices(AudioOf("OtherNpc"), alarm), 1);
    npc.played = true;
    Hit("OtherNpc");
    EXPECT_EQ(Voices(AudioOf("OtherNpc"), alarm), 2);
}

// Shot while neutral, the NPC turns hostile when its got-hit clip ends (at once without one); a
// Smart one heads for where the player stood when it was hit. It has no ranged switch to restore.
TEST_F(AggressiveHits, TheEndOfItsHitReactionMakesTheNpcHostile) {
    for (const bool hitClips : {true, false}) {
        SCOPED_TRACE(hitClips ? "with got-hit clips" : "without");
        runtime.reset();
        Play(Fighter("Npc", {0, 0, 0}, std::string("{") + FighterClips(hitClips) + R"(, "intelligenceMode": "Smart"})",
                     0, kNpc) +
             ", " + Player({0, 0, -10}));
        Step(3);
        AdvancedAiEnemy& npc = Ai("Npc");
        ASSERT_TRUE(npc.isNpc);
        npc.rangedAttacksSwitch = npc.meleeAttacksSwitch = false;
        Hit("Npc");
        EXPECT_TRUE(npc.isHit);
        EXPECT_TRUE(npc.isNpc);
        Step();
        EXPECT_EQ(npc.isNpc, hitClips);
        EXPECT_TRUE(StepUntil([&] { return !npc.isHit; }, 40));
        EXPECT_FALSE(npc.isNpc);
        EXPECT_TRUE(npc.meleeAttacksSwitch);
        EXPECT_FALSE(npc.rangedAttacksSwitch);
        EXPECT_TRUE(npc.gosearch);
        EXPECT_LT(glm::distance(AgentOf("Npc").Destination(), Vec3(0, 0, -10)), 0.01f);
    }
}

// The NPC's death sends no messages and leaves its layer; its corpse loses the NPC's component.
TEST_F(AggressiveHits, TheNpcDiesWithoutMessagesOrChangeOfLayer) {
    Play(Fighter("Npc", {0, 0, 0}, std::string("{") + FighterClips(false, true) + "}", 11, kNpc) + ", " +
         Player({0, 0, -10}));
    Step(3);
    AdvancedAiEnemy& npc = Ai("Npc");
    npc.generalParameters.MessageAiOnDeath = "OnDeath";
    npc.generalParameters.MessageTargetOnDeath = "OnKill";
    Object("Npc").AddComponent<DeathListener>();
    Object("Player").AddComponent<DeathListener>();
    EXPECT_EQ(gloam::SendMessage(Object("Npc"), "GoDeath", gloam::Require::Receiver), 1);
    EXPECT_TRUE(npc.isDead);
    EXPECT_EQ(Object("Npc").Layer(), 11);
    EXPECT_TRUE(Heard().empty());
    Step();
    EXPECT_TRUE(Playing("die", "Npc"));
    EXPECT_EQ(Object("Npc").GetComponent<AdvancedAiEnemy>(), nullptr);
}

}  // namespace
}  // namespace hostile_test
