// The hostile AI's blows, shots and reloads: when a blow starts and whether it lands, which damage
// and sound go with the clip chosen, where a projectile is aimed, and the count of shots between
// reloads with the reload's length.

#include <cmath>
#include <set>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics_body.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/combat/projectile.h"
#include "tests/game/ai/hostile/attack_arena.h"

namespace hostile_test {
namespace {

using gloam::Vec3;

// Answers the hit a blow without clips sends a second target.
class HitRecorder : public gloam::Component {
public:
    std::vector<float> hits;
    void Describe(gloam::Schema& s) override { s.Message("GotHit", &HitRecorder::GotHit); }
    void GotHit(float amount) { hits.push_back(amount); }
};

class HostileAttacks : public AttackArena {
protected:
    // A melee monster that never moves, with a small activity range (3 m), so a player who steps
    // out of it no longer drives the pursuit and a blow under way runs to its end.
    void PlayMelee(const std::string& melee, Vec3 player, const std::string& clips = R"(["strike"])") {
        Play(AttackMonster(R"({"navigationRanges": {"chasingSpeed": 0, "goIdleRadius": 3},
            "animations": {"idleAnim": ["idle"], "chasingAnim": ["run"], "meleeAttackAnim": )" + clips + R"(},
            "meleeAttack": )" + melee + "}") +
             ", " + TargetPlayer(player));
    }
    // Steps until the blow under way (if any) has ended and the next begins (the melee switch goes
    // true, then false); the time it began, or -1.
    double NextBlowStart(int limit = 400) {
        if (!StepUntil([&] { return Ai().meleeAttacksSwitch; }, limit)) return -1.0;
        if (!StepUntil([&] { return !Ai().meleeAttacksSwitch; }, limit)) return -1.0;
        return gloam::Time::SinceStart();
    }

    // A ranged monster standing still that shoots whenever it sees the player, its projectile origin
    // `originHeight` up.
    void PlayRanged(const std::string& ranged, Vec3 player, const std::string& more = "", float originHeight = 1.0f) {
        Play(AttackMonster(R"({"attackMode": "Ranged", "navigationRanges": {"chasingSpeed": 0},
            "rangedAttack": {"shootOnSight": true, "dynamicRange": false, "projectilePrefab": "Shot",
                             "projectileDelay": 0.1)" + ranged + "}" + more + "}",
                           {0, 0, 0}, "Monster", originHeight) +
             ", " + TargetPlayer(player));
    }
};

// A blow starts within twice the arrival distance of the player (3 m by default), and within 3 m of
// a second target, and only while no other blow is under way.
TEST_F(HostileAttacks, ABlowStartsWithinItsStartingRange) {
    const struct {
        const char* name;
        bool onPlayer;
        float distance;
        bool freeSwitch;
        bool starts;
    } cases[] = {
        {"player at 2.9 m", true, 2.9f, true, true},
        {"player at 3.1 m", true, 3.1f, true, false},
        {"second target at 2.9 m", false, 2.9f, true, true},
        {"second target at 3.1 m", false, 3.1f, true, false},
        {"a blow under way", true, 1.0f, false, false},
    };
    PlayMelee("{}", {0, 0, 20});
    AdvancedAiEnemy& ai = Ai();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ai.StopRoutine("MeleeDelay");
        ai.mainTarget = c.onPlayer;
        ai.dist = c.onPlayer ? c.distance : 30.0f;
        ai.dist2 = c.onPlayer ? 30.0f : c.distance;
        ai.meleeAttacksSwitch = c.freeSwitch;
        ai.GoMelee();
        EXPECT_EQ(ai.IsRoutineRunning("MeleeDelay"), c.starts);
        EXPECT_EQ(ai.meleeAttacksSwitch, !c.starts && c.freeSwitch);
    }
}

// The blow lands damageDelay (1 s) after it starts, and only if the player is then still within the
// arrival distance (1.5 m) across the floor, however much higher its origin stands; the next blow
// starts the drawn interval after the damage step.
TEST_F(HostileAttacks, ABlowLandsOnlyOnAPlayerStillWithinReachAfterTheDamageDelay) {
    const struct {
        const char* name;
        Vec3 stepTo;  ///< where the player is after the blow began
        bool lands;
    } cases[] = {
        {"stays at 1.2 m", {0, 0, 1.2f}, true},
        {"steps back to 1.4 m", {0, 0, 1.4f}, true},
        {"at 1.4 m with its origin a metre up (1.7 m in a straight line)", {0, 0.98f, 1.4f}, true},
        {"steps out of reach to 3.5 m", {0, 0, 3.5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        PlayMelee(R"({"damageAmount": [10], "damageDelay": 1, "attackIntervalMin": 1.5, "attackIntervalMax": 1.5})",
                  {0, 0, 1.2f});
        const double start = NextBlowStart();
        ASSERT_GE(start, 0.0);
        EXPECT_TRUE(Playing("strike"));
        PlayerT().SetPosition(c.stepTo);
        Step(45);
        EXPECT_TRUE(Hurt().blows.empty()) << "no damage before the delay";
        EXPECT_TRUE(Ai().IsRoutineRunning("MeleeDelay")) << "the blow runs on to its damage step";
        StepUntil([&] { return !Hurt().blows.empty(); }, 10);
        if (!c.lands) {
            EXPECT_TRUE(Hurt().blows.empty());
            continue;
        }
        ASSERT_EQ(Hurt().blows.size(), 1u);
        EXPECT_EQ(Hurt().blows[0].amount, 10.0f);
        EXPECT_NEAR(Hurt().blows[0].at - start, 1.0, 0.03);
        PlayerT().SetPosition({0, 0, 1.2f});
        const double next = NextBlowStart();
        EXPECT_NEAR(next - Hurt().blows[0].at, 1.5, 0.05);
    }
}

// The pause after each blow is drawn anew in [attackIntervalMin, attackIntervalMax].
TEST_F(HostileAttacks, ThePauseAfterABlowIsDrawnInItsRange) {
    PlayMelee(R"({"damageAmount": [10], "damageDelay": 0.2, "attackIntervalMin": 1, "attackIntervalMax": 2.5})",
              {0, 0, 1.2f});
    std::set<int> pauses;  // in frames
    for (int blow = 0; blow < 6; ++blow) {
        const std::size_t before = Hurt().blows.size();
        ASSERT_TRUE(StepUntil([&] { return Hurt().blows.size() > before; }, 200));
        const double hit = Hurt().blows.back().at;
        const double next = NextBlowStart();
        ASSERT_GE(next, 0.0);
        EXPECT_GE(next - hit, 1.0 - 0.001);
        EXPECT_LE(next - hit, 2.5 + 0.05);
        pauses.insert(static_cast<int>(std::lround((next - hit) / 0.02)));
    }
    EXPECT_GT(pauses.size(), 1u) << "every pause the same length: the interval is not drawn";
}

// Each blow deals the damage entry and plays the sound paired with the clip it chose. A damage list
// shorter than the clips lends its last entry to the others, a sound list gives the others no sound,
// and the set-up says so once.
TEST_F(HostileAttacks, EachBlowDealsTheDamageAndSoundPairedWithItsClip) {
    const struct {
        const char* name;
        const char* amounts;
        float biteDamage;
        bool warned;
    } cases[] = {
        {"an entry per clip", "[10, 25]", 25.0f, false},
        {"one entry for two clips", "[10]", 10.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        PlayMelee(std::string(R"({"damageAmount": )") + c.amounts +
                      R"(, "damageDelay": 0.2, "attackIntervalMin": 0.1, "attackIntervalMax": 0.1})",
                  {0, 0, 1.2f}, R"(["strike", "bite"])");
        EXPECT_EQ(WarningsWith("melee clips").size(), c.warned ? 1u : 0u);
        AdvancedAiEnemy& ai = Ai();
        auto swipe = std::make_unique<gloam::AudioClip>();
        swipe->MakeSilent(0.1f, 1000);
        gloam::AudioClip& swipeSound = static_cast<gloam::AudioClip&>(
            World().AddAsset("Swipe", std::move(swipe), gloam::TypeInfoOf<gloam::AudioClip>()));
        ai.sounds.meleeAttackSfx = {gloam::Ref<gloam::AudioClip>(&swipeSound)};
        std::set<int> chosen;
        for (int blow = 0; blow < 12; ++blow) {
            ASSERT_GE(NextBlowStart(), 0.0);
            const int clip = ai.chosenMelee;
            chosen.insert(clip);
            EXPECT_TRUE(Playing(clip == 0 ? "strike" : "bite"));
            EXPECT_EQ(AiClips::IsSounding(*ai.Audio(), ai.sounds.meleeAttackSfx[0]), clip == 0);
            const std::size_t before = Hurt().blows.size();
            ASSERT_TRUE(StepUntil([&] { return Hurt().blows.size() > before; }, 30));
            EXPECT_EQ(Hurt().blows.back().amount, clip == 0 ? 10.0f : c.biteDamage);
        }
        EXPECT_EQ(chosen, (std::set<int>{0, 1}));
    }
}

// A blow on a second target that carries an AI controller tells it where the blow came from and
// hits it ("GotHit"); any other second target takes the named damage message, as the player does.
// A blow without clips hits any second target ("GotHit"). The reach is measured across the floor,
// with clips or without: a creature on a step 0.9 m up and 1.3 m away is 1.58 m away in a straight
// line, beyond the arrival distance of 1.5 m, and is hit.
TEST_F(HostileAttacks, ABlowOnASecondTargetReachesItByItsKind) {
    gloam::TypeRegistry::Global().AddComponent<HitRecorder>("HitRecorder");
    const struct {
        const char* name;
        std::string creature;
        bool isAi;
        const char* clips;
    } cases[] = {
        {"another hostile AI", AttackMonster(R"({"generalParameters": {"canAlert": false}})", {0, 0, 1.2f}, "Rival"),
         true, R"(["strike"])"},
        {"a creature without an AI", Creature("Dog", {0, 0, 1.2f}, R"(, {"type": "DamageRecorder"})"), false,
         R"(["strike"])"},
        {"a creature on a step", Creature("Dog", {0, 0.9f, 1.3f}, R"(, {"type": "DamageRecorder"})"), false,
         R"(["strike"])"},
        {"a creature on a step, a blow without clips", Creature("Dog", {0, 0.9f, 1.3f}, R"(, {"type": "HitRecorder"})"),
         false, "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        std::string creature = c.creature;
        if (c.isAi) creature.replace(creature.find("\"position\""), 0, "\"layer\": 10, ");
        Play(AttackMonster(std::string(R"({"navigationRanges": {"chasingSpeed": 0},
                "layers": {"mainTarget": 256, "viewObstruction": 512, "secondTargets": 1024},
                "animations": {"idleAnim": ["idle"], "chasingAnim": ["run"], "meleeAttackAnim": )") + c.clips + R"(},
                "meleeAttack": {"damageAmount": [10], "damageDelay": 0.2}})") +
             ", " + TargetPlayer({0, 0, -20}) + ", " + creature);
        AdvancedAiEnemy& ai = Ai();
        ASSERT_TRUE(StepUntil([&] { return !ai.meleeAttacksSwitch; }, 20));
        ASSERT_FALSE(ai.mainTarget);
        EXPECT_EQ(ai.isAi, c.isAi);
        Step(15);
        if (c.isAi) {
            EXPECT_EQ(Ai("Rival").generalParameters.healthPoints, 90.0f);
        } else {
            gloam::SceneObject& dog = Object("Dog");
            std::vector<float> amounts;
            if (const auto* named = dog.GetComponent<DamageRecorder>())
                for (const auto& blow : named->blows) amounts.push_back(blow.amount);
            else
                amounts = dog.GetComponent<HitRecorder>()->hits;
            EXPECT_EQ(amounts, std::vector<float>{10.0f});
        }
        EXPECT_TRUE(Hurt().blows.empty()) << "the player is not the quarry";
    }
}

// The shot leaves along the projectile origin's forward vector unless the player stands far higher
// (above 1.3 times the shot's height) or far lower (below half of it), where it is turned toward the
// player. The heights are absolute: a player standing at height 0 is always aimed at.
TEST_F(HostileAttacks, AShotIsTurnedTowardAPlayerFarAboveOrBelowIt) {
    const struct {
        const char* name;
        float playerHeight;
        bool turned;
    } cases[] = {
        {"a player at 0.9 m, the origin at 1 m", 0.9f, false},
        {"a player on a ledge at 2 m", 2.0f, true},
        {"a player on the ground at 0 m", 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        PlayRanged(R"(, "canReload": false, "projectileVelocity": 30, "projectileDamage": 7)", {0, c.playerHeight, 6});
        AdvancedAiEnemy& ai = Ai();
        ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(ai.pro); }, 50));
        gloam::SceneObject& shot = *ai.pro;
        const Vec3 from = shot.GetTransform().Position();
        const Vec3 originForward = ai.projectileOrigin->Forward();
        const Vec3 velocity = shot.GetComponent<gloam::PhysicsBody>()->velocity;
        EXPECT_NEAR(glm::length(velocity), 30.0f, 1e-3f);
        const Vec3 direction = glm::normalize(velocity);
        const Vec3 toPlayer = glm::normalize(PlayerT().Position() - from);
        EXPECT_EQ(glm::dot(direction, toPlayer) > 0.9999f, c.turned);
        EXPECT_EQ(glm::dot(direction, originForward) > 0.9999f, !c.turned);
        EXPECT_FALSE(shot.GetComponent<gloam::PhysicsBody>()->useGravity);
        const Projectile& p = *shot.GetComponent<Projectile>();
        EXPECT_EQ(p.playerTarget.Get(), &Object("Player"));
        EXPECT_EQ(p.damage, 7.0f);
        EXPECT_EQ(p.destructionTime, 2.5f);
        EXPECT_EQ(p.damageMethodName, "SubtractHealth");
    }
}

// With canReload the AI fires reloadInterval shots, then reloads instead of the next one for the
// stored length of its reload clip (2 s at playback speed 2: the speed does not shorten it), and
// fires again. With reloadInterval 0 it never fires. Without a reload clip it reloads over its
// shoot interval, and the set-up says so once.
TEST_F(HostileAttacks, TheAiReloadsAfterReloadIntervalShotsForItsClipsLength) {
    const struct {
        const char* name;
        int interval;
        const char* reloadClip;
        int shotsBeforeReload;
        double reloadSeconds;
        bool warned;
    } cases[] = {
        {"ten shots, then the 2 s reload clip", 10, "reload", 10, 2.0, false},
        {"reloadInterval 0: reloads, never fires", 0, "reload", 0, 2.0, false},
        {"no reload clip: reloads over the shoot interval", 3, "", 3, 0.3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        PlayRanged(", \"shootInterval\": 0.3, \"reloadInterval\": " + std::to_string(c.interval),
                   {0, 0.9f, 6},
                   std::string(R"(, "animationParameters": {"reloadAnimSpeed": 2},
                       "animations": {"idleAnim": ["idle"], "chasingAnim": ["run"], "reloadAnim": ")") +
                       c.reloadClip + "\"}");
        EXPECT_EQ(WarningsWith("reload clip").size(), c.warned ? 1u : 0u);
        AdvancedAiEnemy& ai = Ai();
        std::set<std::pair<std::uint32_t, std::uint32_t>> shots;  // handles of the projectiles fired
        auto countShots = [&] {
            if (ai.pro) shots.insert({ai.pro.GetHandle().index, ai.pro.GetHandle().generation});
        };
        ASSERT_TRUE(StepUntil([&] { countShots(); return ai.isreloading; }, 600));
        EXPECT_EQ(static_cast<int>(shots.size()), c.shotsBeforeReload);
        EXPECT_EQ(ai.reloadCount, c.interval);
        if (*c.reloadClip) {
            EXPECT_TRUE(Playing("reload"));
        }
        EXPECT_TRUE(AgentOf().isStopped);
        const double began = gloam::Time::SinceStart();
        ASSERT_TRUE(StepUntil([&] { countShots(); return !ai.isreloading; }, 300));
        EXPECT_NEAR(gloam::Time::SinceStart() - began, c.reloadSeconds, 0.03);
        EXPECT_EQ(ai.reloadCount, 0);
        EXPECT_EQ(static_cast<int>(shots.size()), c.shotsBeforeReload) << "no shot during the reload";
        // Then the next round of shots (or, with an interval of 0, the next reload at once).
        Step(30);
        countShots();
        if (c.interval > 0) {
            EXPECT_GT(static_cast<int>(shots.size()), c.shotsBeforeReload);
        } else {
            EXPECT_TRUE(shots.empty());
        }
    }
}

}  // namespace
}  // namespace hostile_test
