// How a monster dies: the corpse and exactly what it loses, what a death leaves behind (messages,
// effect, sound, dropped item, hit effect, blood decal), the corpse that disappears after its clip
// and sound, the ragdoll set-up without a ragdoll template, and the clean-up of spent effects.

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/clip_player.h"
#include "engine/assets/content.h"
#include "engine/core/messages.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"
#include "engine/render/particle_system.h"
#include "game/ai/combat/ai_clips.h"
#include "tests/game/ai/hostile/fight_arena.h"

namespace hostile_test {
namespace {

using gloam::Vec3;

constexpr Vec3 kPlayerBehind{0, 0, -10};

class HostileDeath : public FightArena {
protected:
    HostileDeath() {
        // Plain effects, and one whose particles outlive a few frames once it stops emitting.
        for (const char* name : {"Burst", "Loot", "Splash", "Blood", "Spark"})
            content.Write(std::string("templates/") + name + ".json", std::string(R"({"name": ")") + name + "\"}");
        content.Write("templates/Sparks.json", R"({"name": "Sparks", "components": [
            {"type": "ParticleSystem", "fields": {"looping": true, "duration": 0.2, "emissionRate": 50,
                                                  "startLifetime": 0.3}}]})");
    }
    void PlayFighter(const std::string& fields, int layer = 0) {
        Play(Fighter("Monster", {0, 0, 0}, fields, layer) + ", " + Player(kPlayerBehind));
        Step(3);
    }
    void Kill() { EXPECT_EQ(gloam::SendMessage(Object("Monster"), "GoDeath", gloam::Require::Receiver), 1); }
    template <class T>
    bool Has(const std::string& path) {
        return Exists(path) && Object(path).GetComponent<T>() != nullptr;
    }
};

// Without disappearOnDeath the corpse stays for good: it keeps its model and clip player (posed by
// the death clip) and loses its collider, agent, physics body, head zone, sound and AI. One that is
// to disappear keeps its sound and AI until then. Either way it leaves its layer for the default.
TEST_F(HostileDeath, TheCorpseKeepsItsModelAndLosesWhatMovedBlockedOrWasStruck) {
    for (const bool disappear : {false, true}) {
        SCOPED_TRACE(disappear ? "disappearing" : "staying");
        runtime.reset();
        PlayFighter(std::string("{") + FighterClips(true, true) + R"(, "generalParameters": {"aiPhysicsOnHit": true,
            "disappearDelay": 100, "disappearOnDeath": )" + (disappear ? "true" : "false") + "}}",
                    11);
        ASSERT_TRUE(Has<gloam::PhysicsBody>("Monster"));
        ASSERT_TRUE(Exists("Monster/Model/HeadCollider"));
        Kill();
        EXPECT_TRUE(Ai().isDead);
        EXPECT_FLOAT_EQ(Ai().generalParameters.healthPoints, 0);
        EXPECT_EQ(Object("Monster").Layer(), 0);
        Step();

        EXPECT_TRUE(Has<gloam::ClipPlayer>("Monster/Model"));
        EXPECT_TRUE(Playing("die"));
        EXPECT_FALSE(Has<gloam::Collider>("Monster"));
        EXPECT_FALSE(Has<gloam::NavAgent>("Monster"));
        EXPECT_FALSE(Has<gloam::PhysicsBody>("Monster"));
        EXPECT_FALSE(Exists("Monster/Model/HeadCollider"));
        EXPECT_EQ(Has<gloam::AudioSource>("Monster"), disappear);
        EXPECT_EQ(Has<AdvancedAiEnemy>("Monster"), disappear);
    }
}

// The death messages reach the player's tree and the monster's own; the death effect stands where
// the monster fell, the item drops at its offset, and on the floor below the hit effect rises half
// the agent's height (2 m) and the blood decal 5 cm. A death sound plays where the monster fell, on
// a source of its own, leaving the monster's loop; with none the monster's source falls silent.
TEST_F(HostileDeath, ADeathLeavesItsMessagesEffectsSoundDropAndDecal) {
    for (const bool dieSounds : {true, false}) {
        SCOPED_TRACE(dieSounds ? "with death sounds" : "without");
        runtime.reset();
        Heard().clear();
        PlayFighter(std::string("{") + FighterClips(false, true) + R"(, "generalParameters": {
            "MessageTargetOnDeath": "OnKill", "MessageAiOnDeath": "OnDeath", "deathEffect": "Burst",
            "dropItemOnDeath": "Loot", "hitParticleFx": "Splash", "bloodDecalDead": "Blood"}})");
        Object("Player").AddComponent<DeathListener>();
        Object("Monster/Model").AddComponent<DeathListener>();
        AdvancedAiEnemy& ai = Ai();
        if (dieSounds) ai.sounds.dieSfx = {Sound("Scream", 1.0f)};
        gloam::AudioSource& audio = AudioOf();
        audio.clip = Sound("Growl", 5.0f);
        audio.loop = true;
        audio.Play();
        const gloam::Transform& t = Object("Monster").GetTransform();
        const Vec3 at = t.Position();
        const gloam::Quat facing = gloam::LookRotation({1, 0, 1});
        Object("Monster").GetTransform().SetRotation(facing);

        Kill();
        EXPECT_EQ(Heard(), (std::vector<std::string>{"Player.OnKill", "Model.OnDeath"}));
        EXPECT_EQ(Object("Burst").GetTransform().Position(), at);
        EXPECT_EQ(Object("Burst").GetTransform().Rotation(), gloam::kIdentity);
        EXPECT_LT(glm::distance(Object("Loot").GetTransform().Position(), at + Vec3(0.5f, 0.5f, 0.5f)), 1e-4f);
        const Vec3 splash = Object("Splash").GetTransform().Position();
        EXPECT_NEAR(splash.y, 1.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(Vec3(splash.x, 0, splash.z), Vec3(at.x, 0, at.z)), 0.0f, 1e-3f);
        EXPECT_GT(std::abs(glm::dot(Object("Splash").GetTransform().Rotation(), facing)), 0.9999f);
        EXPECT_EQ(ai.hitfx.Get(), &Object("Splash"));
        EXPECT_NEAR(Object("Blood").GetTransform().Position().y, 0.05f, 1e-3f);
        EXPECT_EQ(Exists("One shot audio"), dieSounds);
        if (dieSounds) {
            EXPECT_LT(glm::distance(Object("One shot audio").GetTransform().Position(), at), 1e-4f);
        }
        EXPECT_EQ(audio.IsPlaying(), dieSounds);
    }
}

// A corpse that is to disappear goes disappearDelay (0.5 s) after its death clip (0.6 s) and the
// sound on its source have ended, and asking again every frame meanwhile never postpones it. A
// looping sound (the chase) stops looping at the death and ends with its clip.
TEST_F(HostileDeath, ACorpseThatDisappearsGoesItsDelayAfterItsClipAndSoundEnd) {
    const struct {
        const char* name;
        bool deathClips;
        float sound;  ///< seconds the monster's source still plays when it dies (kept by a death sound)
        bool looping;
        int minFrames, maxFrames;
    } cases[] = {
        {"after the death clip", true, 0.0f, false, 54, 57},
        {"without a death clip", false, 0.0f, false, 24, 27},
        {"after a longer sound", true, 1.0f, false, 74, 77},
        {"after a looping sound's last round", true, 1.0f, true, 74, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        PlayFighter(std::string("{") + FighterClips(false, c.deathClips) +
                    R"(, "generalParameters": {"disappearOnDeath": true, "disappearDelay": 0.5}})");
        if (c.sound > 0.0f) {
            Ai().sounds.dieSfx = {Sound("Scream", 0.1f)};
            AiClips::PlayAsClip(AudioOf(), Sound("Gasp", c.sound), 1.0f);
            AudioOf().loop = c.looping;
        }
        Kill();
        const int frames = FramesUntilGone("Monster", 200);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
    }
}

TEST_F(HostileDeath, ARagdollDeathWithoutARagdollTemplateWarnsOnceAndLeavesACorpse) {
    PlayFighter(std::string("{") + FighterClips(false, true) + R"(, "generalParameters": {"ragdollifyOnDeath": true}})");
    Kill();
    Step();
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, "ragdoll template"), 1);
    EXPECT_EQ(log.Count(gloam::LogLevel::Warning, ": Monster"), 1);
    EXPECT_TRUE(Playing("die"));
    EXPECT_FALSE(Has<AdvancedAiEnemy>("Monster"));
    EXPECT_FALSE(Has<gloam::Collider>("Monster"));
}

// A corpse is posed by its death clip for good: a Smart monster that was still going to a point
// out of the player's range neither runs on nor changes its clip, whether it dies of a hit past its
// health (found in the frame) or at once, and whether or not its AI stays to make it disappear.
TEST_F(HostileDeath, ACorpseNeitherMovesNorLeavesItsDeathClip) {
    const struct {
        const char* name;
        const char* message;
        float amount;
        bool disappear;
    } cases[] = {
        {"a hit past its health", "GotHit", 150, false},
        {"a hit past its health, disappearing", "GotHit", 150, true},
        {"a head hit, disappearing", "GoDeath", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        Play(Fighter("Monster", {0, 0, 0}, std::string("{") + FighterClips(false, true) +
                                               R"(, "intelligenceMode": "Smart", "generalParameters": {
            "disappearDelay": 100, "disappearOnDeath": )" + (c.disappear ? "true" : "false") + "}}") +
             ", " + Player({28, 0, -28}));
        Step(3);
        AdvancedAiEnemy& ai = Ai();
        ASSERT_TRUE(ai.isExited);
        ai.gosearch = true;
        ai.Agent()->SetDestination({0, 0, 10});
        Step();
        ASSERT_TRUE(Playing("run"));
        const Vec3 fell = Object("Monster").GetTransform().Position();
        if (std::string(c.message) == "GoDeath") {
            Kill();
        } else {
            EXPECT_EQ(gloam::SendMessage(Object("Monster"), c.message, c.amount), 1);
        }
        Step(20);  // past the 0.3 s cross-fade from the run
        EXPECT_TRUE(Playing("die"));
        EXPECT_FALSE(Playing("run"));
        EXPECT_LT(glm::distance(Object("Monster").GetTransform().Position(), fell), 0.05f);
    }
}

// The trace shows the death with its cause.
TEST_F(HostileDeath, TheTraceRecordsTheDeath) {
    PlayFighter(std::string("{") + FighterClips(false) + R"(, "generalParameters": {"healthPoints": 20}})");
    World().Trace().Keep(true);
    EXPECT_EQ(gloam::SendMessage(Object("Monster"), "GotHit", 25.0f), 1);
    Step();
    ASSERT_FALSE(World().Trace().Records().empty());
    const gloam::TraceRecord& last = World().Trace().Records().back();
    EXPECT_EQ(last.object, "Monster");
    EXPECT_EQ(last.to, "Dead");
    EXPECT_EQ(last.cause, "died");
}

// Spent effects go: a hit effect or muzzle effect with particles stops emitting and goes once its
// last particle has (0.2 s of emission, 0.3 s of lifetime); a hit effect without particles goes a
// second after it appeared. A hit effect stands half the agent's height above the floor.
TEST_F(HostileDeath, SpentHitAndMuzzleEffectsAreCleanedUp) {
    const struct {
        const char* name;
        const char* effect;
        bool muzzle;
        int minFrames, maxFrames;
    } cases[] = {
        {"a hit effect with particles", "Sparks", false, 12, 30},
        {"a hit effect without particles", "Spark", false, 49, 52},
        {"a muzzle effect with particles", "Sparks", true, 12, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        PlayFighter(std::string("{") + FighterClips(false) + R"(, "generalParameters": {"canAlert": false)" +
                    (c.muzzle ? "" : std::string(R"(, "hitParticleFx": ")") + c.effect + "\"") +
                    R"(}, "rangedAttack": {"dynamicRange": false)" +
                    (c.muzzle ? std::string(R"(, "projectileFx": ")") + c.effect + "\"" : "") + "}}");
        AdvancedAiEnemy& ai = Ai();
        if (c.muzzle) {
            ai.projfx = *gloam::Instantiate(ai.rangedAttack.projectileFx, {0, 1.2f, 0.6f}, gloam::kIdentity);
        } else {
            EXPECT_EQ(gloam::SendMessage(Object("Monster"), "GotHit", 10.0f), 1);
            ASSERT_TRUE(ai.hitfx);
            EXPECT_NEAR(ai.hitfx.Get()->GetTransform().Position().y, 1.0f, 1e-3f);
        }
        Step();
        if (auto* ps = Object(c.effect).GetComponent<gloam::ParticleSystem>()) {
            EXPECT_FALSE(ps->looping);
        }
        const int frames = 1 + FramesUntilGone(c.effect, 200);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
    }
}

}  // namespace
}  // namespace hostile_test
