// Where the aggressive NPC's attacks and retreat differ from the hostile AI's, side by side: it
// shoots or reloads at every shooting step with no switch to hold it, strikes only its target and
// without clips at full volume, and retreats to a drawn point whatever fixed point it was given.

#include <string_view>

#include <glm/geometric.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/ai/combat/projectile.h"
#include "tests/game/ai/hostile/attack_arena.h"

namespace hostile_test {
namespace {

using gloam::Vec3;

struct Kind {
    const char* name;
    const char* type;
    const char* navigation;  ///< the name of its navigation group
};
constexpr Kind kHostile{"the hostile AI", "AdvancedAiEnemy", "navigationRanges"};
constexpr Kind kAggressive{"the aggressive NPC", "AdvancedAiNpcAggressive", "navigationMovement"};

class NpcAggressiveAttacks : public AttackArena {
protected:
    // A creature of `kind` that perceives nothing (its activity range ends before the player), so
    // only the calls of a test make it attack; `fields` add to its parameters.
    void PlayKind(const Kind& kind, const std::string& fields, Vec3 player = {0, 0, 0.8f},
                  const std::string& more = "") {
        Play(AttackMonster(std::string(R"({")") + kind.navigation + R"(": {"goIdleRadius": 0.3, "chasingSpeed": 0})" +
                               (fields.empty() ? "" : ", " + fields) + "}",
                           {0, 0, 0}, "Monster", 1.0f, kind.type) +
             ", " + TargetPlayer(player) + more);
    }
    int ProjectilesAlive() {
        int count = 0;
        World().ForEachObjectOfType<Projectile>([&](Projectile*) { ++count; });
        return count;
    }
};

// Four shooting steps in a row with reloadInterval 2. The hostile AI starts one shot and holds the
// rest behind its ranged switch; the aggressive NPC, with no switch and no hit check, starts a shot
// at each of the first two steps and a reload at each of the others, and every shot fires.
TEST_F(NpcAggressiveAttacks, TheAggressiveNpcStartsAShotOrAReloadAtEveryShootingStep) {
    const struct {
        Kind kind;
        bool hit;
        std::vector<int> counts;  ///< reloadCount after each step
        int shots;
        bool switchAfter;
    } cases[] = {
        {kHostile, false, {1, 1, 1, 1}, 1, false},
        {kAggressive, false, {1, 2, 2, 2}, 2, true},
        {kAggressive, true, {1, 2, 2, 2}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + (c.hit ? ", hit" : ""));
        runtime.reset();
        PlayKind(c.kind, R"("rangedAttack": {"projectilePrefab": "Shot", "projectileDelay": 0.1, "reloadInterval": 2},
                 "animations": {"idleAnim": ["idle"], "chasingAnim": ["run"], "reloadAnim": "reload"})",
                 {0, 0, -30});
        AdvancedAiEnemy& ai = Ai();
        ai.isHit = c.hit;
        std::vector<int> counts;
        for (std::size_t step = 0; step < c.counts.size(); ++step) {
            ai.GoRanged();
            counts.push_back(ai.reloadCount);
        }
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(ai.rangedAttacksSwitch, c.switchAfter);
        Step(10);
        EXPECT_EQ(ProjectilesAlive(), c.shots);
        if (std::string_view(c.kind.type) == kAggressive.type) {
            EXPECT_TRUE(ai.isreloading);
            StepUntil([&] { return !ai.isreloading; }, 200);
            EXPECT_EQ(ai.reloadCount, 0) << "a reload that completes zeroes the count";
        }
    }
}

// A shooting step of the hostile AI clears a muzzle effect without particles before its shot; the
// aggressive NPC's shooting steps leave it, so the effect of a shot under way is not cut short by
// the next step.
TEST_F(NpcAggressiveAttacks, OnlyTheHostileAisShootingStepClearsAPlainMuzzleEffect) {
    const struct {
        Kind kind;
        bool kept;
    } cases[] = {{kHostile, false}, {kAggressive, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        runtime.reset();
        PlayKind(c.kind, R"("rangedAttack": {"projectileDelay": 5})", {0, 0, -30});
        AdvancedAiEnemy& ai = Ai();
        gloam::SceneObject& flash = World().CreateObject("Flash");
        ai.projfx = flash;
        ai.GoRanged();
        Step();
        EXPECT_EQ(World().Find("Flash") != nullptr, c.kept);
        EXPECT_TRUE(ai.IsRoutineRunning("RangedDelay")) << "the step still starts its shot";
    }
}

// The aggressive NPC starts a blow within twice its arrival distance (1 m by default) of its target,
// whatever mainTarget says; it never measures a second target.
TEST_F(NpcAggressiveAttacks, TheAggressiveNpcStartsABlowByItsDistanceToTheTarget) {
    const struct {
        float dist;
        float dist2;
        bool starts;
    } cases[] = {{1.9f, 30.0f, true}, {2.1f, 0.5f, false}};
    PlayKind(kAggressive, "", {0, 0, 20});
    AdvancedAiEnemy& ai = Ai();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dist);
        ai.StopRoutine("MeleeDelay");
        ai.meleeAttacksSwitch = true;
        ai.mainTarget = false;
        ai.dist = c.dist;
        ai.dist2 = c.dist2;
        ai.GoMelee();
        EXPECT_EQ(ai.IsRoutineRunning("MeleeDelay"), c.starts);
    }
}

// A blow without clips lands at once on a quarry within reach. Set to hunt something
// other than the player, the hostile AI strikes nothing (there is no second target); the aggressive
// NPC has no second targets and strikes its target. Its melee sound plays at full volume.
TEST_F(NpcAggressiveAttacks, TheAggressiveNpcStrikesOnlyItsTargetAndAtFullVolume) {
    const struct {
        Kind kind;
        std::size_t blows;
        float volume;
    } cases[] = {
        {kHostile, 0, 0.5f},
        {kAggressive, 1, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        runtime.reset();
        PlayKind(c.kind, R"("meleeAttack": {"damageAmount": [7]})");
        AdvancedAiEnemy& ai = Ai();
        auto clip = std::make_unique<gloam::AudioClip>();
        clip->MakeSilent(0.5f, 1000);
        gloam::Ref<gloam::AudioClip> swipe(&static_cast<gloam::AudioClip&>(
            World().AddAsset("Swipe", std::move(clip), gloam::TypeInfoOf<gloam::AudioClip>())));
        ai.sounds.meleeAttackSfx = {swipe};
        AgentOf().SetDestination(PlayerT().Position());
        Step(3);
        ASSERT_LE(AgentOf().RemainingDistance(), ai.navigationRanges.arrivalDistance);
        ai.mainTarget = false;
        ai.StartRoutine("MeleeDelay");
        Step();
        EXPECT_EQ(Hurt().blows.size(), c.blows);
        if (c.blows) {
            EXPECT_EQ(Hurt().blows[0].amount, 7.0f);
        }
        bool sounded = false;
        for (const gloam::AudioSource::Voice& voice : ai.Audio()->Voices()) {
            if (voice.clip != swipe) continue;
            sounded = true;
            EXPECT_EQ(voice.volumeScale, c.volume);
        }
        EXPECT_TRUE(sounded);
    }
}

// Given a fixed retreat point, the hostile AI runs there; the aggressive NPC draws a point 5 to 10 m
// away as if it had none. On arrival the hostile AI frees its ranged switch; the aggressive NPC has
// none to free.
TEST_F(NpcAggressiveAttacks, TheAggressiveNpcRetreatsToADrawnPointAndLeavesTheRangedSwitch) {
    const struct {
        Kind kind;
        bool toFixedPoint;
        bool switchAfter;
    } cases[] = {
        {kHostile, true, true},
        {kAggressive, false, false},
    };
    const Vec3 hideout{0, 0, -3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        runtime.reset();
        PlayKind(c.kind, R"("generalParameters": {"canRetreat": true, "retreatDestination": "hideout"})", {0, 0, 30},
                 R"(, {"id": "hideout", "name": "Hideout", "position": [0, 0, -3]})");
        AdvancedAiEnemy& ai = Ai();
        ai.rangedAttacksSwitch = false;
        ai.generalParameters.healthPoints = 5.0f;
        Step();
        ASSERT_TRUE(ai.isretreat);
        const Vec3 going = AgentOf().Destination();
        EXPECT_EQ(glm::distance(going, hideout) < 0.3f, c.toFixedPoint);
        if (!c.toFixedPoint) {
            EXPECT_LT(glm::distance(going, ai.rPosition), 0.3f);
            EXPECT_GE(glm::distance(ai.rPosition, Vec3(0, 0, 0)), 4.9f);
        }
        ASSERT_TRUE(StepUntil([&] { return !ai.isretreat; }, 400));
        EXPECT_EQ(ai.generalParameters.healthPoints, 55.0f);
        EXPECT_EQ(ai.rangedAttacksSwitch, c.switchAfter);
    }
}

}  // namespace
}  // namespace hostile_test
