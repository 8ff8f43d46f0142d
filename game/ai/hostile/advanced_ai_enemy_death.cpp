// Death: the messages and effects of dying, the corpse and what it keeps, its removal, and the
// clean-up of the muzzle and hit effects once their particles are gone.
#include <string>

#include "engine/animation/clip_player.h"
#include "engine/assets/content.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"
#include "engine/render/particle_system.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

constexpr const char* kHeadColliderName = "HeadCollider";
// The blood decal lies just above the ground it was found on.
constexpr float kDecalLift = 0.05f;
// A hit effect without particles goes after this long.
constexpr float kPlainHitEffectLifetime = 1.0f;

gloam::SceneObject* FindDescendant(const gloam::Transform& root, std::string_view name) {
    for (gloam::Transform* child : root.Children()) {
        if (child->Owner().Name() == name) return &child->Owner();
        if (gloam::SceneObject* deeper = FindDescendant(*child, name)) return deeper;
    }
    return nullptr;
}

// Turns looping off on the effect's particle systems and removes the effect once none of them is
// alive. False when the effect carries no particle system (and nothing was done).
bool FadeOutParticles(gloam::SceneObject& effect) {
    gloam::ParticleSystem* own = effect.GetComponent<gloam::ParticleSystem>();
    if (!own) return false;
    for (gloam::ParticleSystem* ps : effect.GetComponentsInChildren<gloam::ParticleSystem>()) ps->looping = false;
    if (!own->IsAlive(true)) gloam::Destroy(effect);
    return true;
}

}  // namespace

// Die now: from a hit of exactly the remaining health, from health found below 0, or from a head
// hit. The agent and the object destroyed on the way stay readable to the frame's end, so the drop,
// hit effect and blood decal after them still find the AI where it fell.
void AdvancedAiEnemy::GoDeath() {
    // The aggressive NPC sends no death messages and keeps its layer.
    const bool aggressive = IsAggressiveNpc();
    if (!aggressive) SendDeathMessages();
    generalParameters.healthPoints = 0.0f;
    // Off every second-target mask that leaves out the default layer: nobody hunts a corpse.
    if (!aggressive) Owner().SetLayer(GetWorld().LayerByName("Default"));

    const gloam::Transform& t = GetTransform();
    if (!generalParameters.deathEffect.Empty())
        gloam::Instantiate(generalParameters.deathEffect, t.Position(), gloam::kIdentity);
    if (!sounds.dieSfx.empty()) {
        AiClips::PlayAtPoint(AiClips::RandomSound(sounds.dieSfx), t.Position(), soundsVolume.dieVolume);
        // A looping sound (the chase) would hold a corpse that is to disappear for good: it waits for
        // the source to fall silent. Without looping it ends with its clip.
        if (gloam::AudioSource* audio = Audio()) audio->loop = false;
    } else if (gloam::AudioSource* audio = Audio()) {
        audio->Stop();
    }
    isDead = true;
    if (gloam::NavAgent* agent = Agent()) agent->Stop();
    DestroyIdleMuzzleEffect();
    NoteCause("died");

    if (generalParameters.ragdollifyOnDeath && !generalParameters.ragdollPrefab.Empty()) {
        if (generalParameters.ragdollPlayDieAnim && !animations.deathAnim.empty()) GoRagdoll();
        else GoRagdollDirect();
    } else {
        if (generalParameters.ragdollifyOnDeath)
            gloam::Log::Warning("This AI is to become a ragdoll on death but has no ragdoll template, so it "
                                "dies as a corpse: " + Owner().Name());
        BecomeCorpse();
    }

    SpawnDeathRemains();
    RecordSituation();
}

// The messages named by the set-up, each to a whole object tree, wanted by nobody in particular.
void AdvancedAiEnemy::SendDeathMessages() {
    const std::string& toTarget = generalParameters.MessageTargetOnDeath;
    if (!toTarget.empty())
        if (gloam::Transform* target = Target()) gloam::BroadcastMessage(target->Owner(), toTarget);
    const std::string& toSelf = generalParameters.MessageAiOnDeath;
    if (!toSelf.empty()) gloam::BroadcastMessage(Owner(), toSelf);
}

// The corpse keeps its model and clip player, posed by a death clip, and loses everything that
// moved, blocked or was struck: its collider, agent, physics body and head zone. Unless it is to
// disappear (the AI waits for its clip and sound to end first), it also loses its sound and this
// component: it stays for good.
void AdvancedAiEnemy::BecomeCorpse() {
    const int chosen =
        AiClips::CrossFadeRandom(Clips(), animations.deathAnim, animationParameters.deathBlendingTime);
    if (chosen >= 0) chosenDie = chosen;
    gloam::SceneObject& self = Owner();
    if (gloam::Collider* collider = self.GetComponent<gloam::Collider>()) gloam::Destroy(*collider);
    if (gloam::NavAgent* agent = Agent()) gloam::Destroy(*agent);
    if (gloam::PhysicsBody* body = self.GetComponent<gloam::PhysicsBody>()) gloam::Destroy(*body);
    if (gloam::SceneObject* head = FindDescendant(GetTransform(), kHeadColliderName)) gloam::Destroy(*head);
    if (generalParameters.disappearOnDeath) return;
    if (gloam::AudioSource* audio = Audio()) gloam::Destroy(*audio);
    gloam::Destroy(*this);
}

// What a death leaves on the ground: the dropped item, the hit effect and the blood decal, the last
// two only where there is ground within a metre below.
void AdvancedAiEnemy::SpawnDeathRemains() {
    const gloam::Transform& t = GetTransform();
    const general& g = generalParameters;
    if (!g.dropItemOnDeath.Empty())
        gloam::Instantiate(g.dropItemOnDeath, t.Position() + g.dropItemOffset, gloam::kIdentity);
    if (g.hitParticleFx.Empty() && g.bloodDecalDead.Empty()) return;
    gloam::Vec3 ground;
    gloam::Vec3 normal;
    if (!GroundBelow(ground, normal)) return;
    if (!g.hitParticleFx.Empty())
        if (gloam::SceneObject* effect =
                gloam::Instantiate(g.hitParticleFx, ground + gloam::Vec3(0.0f, HalfAgentHeight(), 0.0f), t.Rotation()))
            hitfx = *effect;
    if (!g.bloodDecalDead.Empty())
        gloam::Instantiate(g.bloodDecalDead, ground + gloam::Vec3(0.0f, kDecalLift, 0.0f),
                           gloam::FromToRotation(gloam::kUp, normal));
}

// Per-frame step 11: a corpse that is to disappear goes disappearDelay after its death clip and its
// sound have ended; asking again on later frames never postpones it.
void AdvancedAiEnemy::CorpseRemoval() {
    if (!isDead || !generalParameters.disappearOnDeath) return;
    if (CurrentClipPlaying(animations.deathAnim, chosenDie)) return;
    if (const gloam::AudioSource* audio = Audio(); audio && audio->IsPlaying()) return;
    gloam::Destroy(Owner(), generalParameters.disappearDelay);
}

// Per-frame step 15: health below 0 from a hit is death now.
void AdvancedAiEnemy::DeathByNegativeHealth() {
    if (generalParameters.healthPoints < 0.0f) GoDeath();
}

// Per-frame step 16: muzzle and hit effects stop emitting and go once their last particle has; a
// hit effect without particles goes a second after it is first seen here.
void AdvancedAiEnemy::CleanUpEffects() {
    if (!rangedAttack.projectileFx.Empty())
        if (gloam::SceneObject* muzzle = projfx.Get()) FadeOutParticles(*muzzle);
    if (!generalParameters.hitParticleFx.Empty())
        if (gloam::SceneObject* effect = hitfx.Get())
            if (!FadeOutParticles(*effect)) gloam::Destroy(*effect, kPlainHitEffectLifetime);
}
