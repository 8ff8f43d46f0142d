// The hostile AI's attacks: the blow (wind-up, damage if the quarry is still within reach, a pause),
// the shot (wind-up, projectile, pause) and the reload. Damage always leaves as a message by name to
// the quarry's object, never requiring a receiver: the player while `mainTarget`, else the second
// target. The aggressive NPC shares the code; it has only the player as quarry and no ranged switch:
// each of its shooting steps starts a shot or a reload of its own.
#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/assets/content.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/combat/projectile.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

// A second target is struck from closer than the player: 3 m against twice the arrival distance.
constexpr float kSecondTargetMeleeStart = 3.0f;

const gloam::MessageName kGotHit("GotHit");
const gloam::MessageName kGetEnemyPosition("GetEnemyPosition");

template <class T>
T& Ensure(gloam::SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return *existing;
    return object.AddComponent<T>();
}

}  // namespace

// The damage paired with melee clip `index`. A list shorter than the clips lends its last entry to
// the missing ones (the set-up warns about it); an empty one deals nothing.
float AdvancedAiEnemy::MeleeDamage(std::int32_t index) const {
    const std::vector<float>& amounts = meleeAttack.damageAmount;
    if (amounts.empty()) return 0.0f;
    return amounts[std::min(static_cast<std::size_t>(std::max(index, 0)), amounts.size() - 1)];
}

// The sound paired with melee clip `index`; none for a clip the list does not reach.
gloam::Ref<gloam::AudioClip> AdvancedAiEnemy::MeleeSound(std::int32_t index) const {
    const auto& list = sounds.meleeAttackSfx;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
    return list[static_cast<std::size_t>(index)];
}

// What the authored data must hold for the attacks, told once at set-up. Each list the blows read is
// only warned about for an AI that strikes, the reload clip only for one that shoots.
void AdvancedAiEnemy::WarnAboutAttacks() {
    const std::string& name = Owner().Name();
    const std::size_t clipCount = animations.meleeAttackAnim.size();
    const auto& melee = sounds.meleeAttackSfx;
    if (attackMode != attackM::Ranged) {
        const bool fewAmounts = meleeAttack.damageAmount.empty() || meleeAttack.damageAmount.size() < clipCount;
        const bool fewSounds = !melee.empty() && melee.size() < clipCount;
        if (fewAmounts || fewSounds)
            gloam::Log::Warning(
                "Fewer melee damage entries or sounds than melee clips: the last damage entry and no sound stand in "
                "for the missing ones, in AI: " + name);
    }
    if (attackMode != attackM::Melee && rangedAttack.canReload && animations.reloadAnim.empty())
        gloam::Log::Warning("The AI can reload but has no reload clip: it reloads over its shoot interval, in AI: " +
                            name);
}

void AdvancedAiEnemy::GoMelee() {
    const bool onPlayer = mainTarget || IsAggressiveNpc();
    const bool inRange = onPlayer ? dist <= 2.0f * navigationRanges.arrivalDistance : dist2 <= kSecondTargetMeleeStart;
    if (!inRange || !meleeAttacksSwitch) return;
    meleeAttacksSwitch = false;
    StartRoutine("MeleeDelay");
}

void AdvancedAiEnemy::GoRanged() {
    gloam::Transform* quarry = Quarry();
    // Along the full 3-D direction, so the AI tilts toward a quarry above or below it.
    if (quarry) SmoothFaceToward(quarry->Position());
    gloam::AudioSource* audio = Audio();
    if (rangedAttack.loopRangedAnimation && sounds.rangedAttackSfx && audio && !audio->IsPlaying()) {
        audio->clip = sounds.rangedAttackSfx;
        audio->loop = true;
        audio->Play();
    }
    // The aggressive NPC keeps no ranged switch: every shooting step starts a routine of its own.
    if (!IsAggressiveNpc() && (!rangedAttacksSwitch || isHit)) return;
    // Nor does it clear a plain muzzle effect here: its shots overlap, and the effect of one shot
    // would go at the next physics step.
    if (!IsAggressiveNpc()) DestroyIdleMuzzleEffect();
    if (!IsAggressiveNpc()) rangedAttacksSwitch = false;
    if (rangedAttack.canReload) {
        if (reloadCount >= rangedAttack.reloadInterval) {
            StartRoutine("Reload");
            return;
        }
        reloadCount += 1;
    }
    StartRoutine("RangedDelay");
}

// The player while hunting it, else the second target (none when it is gone).
gloam::Transform* AdvancedAiEnemy::Quarry() const {
    if (mainTarget || IsAggressiveNpc()) return Target();
    gloam::SceneObject* second = companionGo.Get();
    return second ? &second->GetTransform() : nullptr;
}

gloam::Routine AdvancedAiEnemy::MeleeDelay() {
    const meleeA& m = meleeAttack;
    gloam::AudioSource* audio = Audio();
    if (!animations.meleeAttackAnim.empty()) {
        gloam::ClipPlayer* player = Clips();
        chosenMelee = AiClips::CrossFadeRandom(player, animations.meleeAttackAnim, animationParameters.meleeBlendingTime);
        if (m.attackIntervalMin > 0.0f && !animations.idleAnim.empty())
            AiClips::CrossFadeRandomQueued(player, animations.idleAnim, animationParameters.idleBlendingTime);
        if (audio) {
            if (sounds.chasingSfx) audio->loop = false;
            if (!sounds.meleeAttackSfx.empty()) {
                if (const auto sound = MeleeSound(chosenMelee))
                    AiClips::PlayOnce(*audio, sound, soundsVolume.meleeAttackVolume);
            } else if (!sounds.detectionSfx) {
                audio->loop = false;
            }
        }
        PlayDetectionSound();
        co_await gloam::Seconds(m.damageDelay);
        // Judged where the quarry stands now: one that stepped back is missed.
        StrikeQuarry(MeleeDamage(chosenMelee), QuarryWithinReach(), false);
    } else {
        if (audio) {
            if (!sounds.meleeAttackSfx.empty()) {
                if (sounds.chasingSfx) audio->loop = false;
                // The aggressive NPC strikes without clips at full volume.
                const float volume = IsAggressiveNpc() ? 1.0f : soundsVolume.meleeAttackVolume;
                if (const auto sound = MeleeSound(chosenMelee)) AiClips::PlayOnce(*audio, sound, volume);
            } else {
                audio->Stop();
            }
        }
        PlayDetectionSound();
        // No wind-up: the blow lands at once if the quarry is within reach.
        const int entry = AiClips::RandomIndex(m.damageAmount.size());
        StrikeQuarry(MeleeDamage(entry), QuarryWithinReach(), true);
    }
    co_await gloam::Seconds(gloam::Random::Range(m.attackIntervalMin, m.attackIntervalMax));
    meleeAttacksSwitch = true;
}

// The reach of a blow is measured across the floor: the agent stops arrivalDistance away from the
// quarry on the ground, and the quarry's origin may stand higher than the AI's (the player's is about
// a metre up), which the straight-line distance would count as out of reach.
bool AdvancedAiEnemy::QuarryWithinReach() const {
    const gloam::Transform* quarry = Quarry();
    if (!quarry) return false;
    gloam::Vec3 across = quarry->Position() - GetTransform().Position();
    across.y = 0.0f;
    return glm::length(across) <= navigationRanges.arrivalDistance;
}

// The player takes the named damage message; a second target that is an AI (or any second target,
// for a blow without clips) is told where the blow came from and then hit.
void AdvancedAiEnemy::StrikeQuarry(float amount, bool inReach, bool withoutClips) {
    if (!inReach) return;
    if (mainTarget || IsAggressiveNpc()) {
        if (gloam::Transform* target = Target())
            gloam::SendMessage(target->Owner(), meleeAttack.damageMethodName, amount);
        return;
    }
    gloam::SceneObject* second = companionGo.Get();
    if (!second) return;
    if (isAi || withoutClips) {
        gloam::SendMessage(*second, kGetEnemyPosition, GetTransform().Position());
        gloam::SendMessage(*second, kGotHit, amount);
    } else {
        gloam::SendMessage(*second, meleeAttack.damageMethodName, amount);
    }
}

void AdvancedAiEnemy::PlayDetectionSound() {
    gloam::AudioSource* audio = Audio();
    if (!isDetected || !sounds.detectionSfx || isHit || !audio) return;
    AiClips::PlayOnce(*audio, sounds.detectionSfx, soundsVolume.detectionVolume);
    isDetected = false;
}

gloam::Routine AdvancedAiEnemy::RangedDelay() {
    const rangedA& r = rangedAttack;
    gloam::ClipPlayer* player = Clips();
    if (player) {
        const animgroup& a = animations;
        if (!a.wanderingAnim.empty() && chosenWander >= 0 && static_cast<std::size_t>(chosenWander) < a.wanderingAnim.size())
            player->Stop(a.wanderingAnim[static_cast<std::size_t>(chosenWander)]);
        for (const std::string& idle : a.idleAnim)
            if (!idle.empty()) player->Stop(idle);
        if (CurrentClipPlaying(a.chasingAnim, chosenChase)) player->Stop(a.chasingAnim[static_cast<std::size_t>(chosenChase)]);
        if (r.canReload && AiClips::IsPlaying(player, a.reloadAnim)) player->Stop(a.reloadAnim);
        if (!a.rangedAttackAnim.empty()) player->CrossFadeQueued(a.rangedAttackAnim, animationParameters.rangedBlendingTime);
    }
    co_await gloam::Seconds(r.projectileDelay);

    if (gloam::AudioSource* audio = Audio()) {
        if (sounds.rangedAttackSfx && !r.loopRangedAnimation)
            AiClips::PlayOnce(*audio, sounds.rangedAttackSfx, soundsVolume.rangedAttackVolume);
        else
            audio->Stop();  // a looping shot sound starts again with the next shooting step
    }
    if (!r.projectilePrefab.Empty()) FireProjectile();

    co_await gloam::Seconds(r.shootInterval);
    if (!IsAggressiveNpc()) rangedAttacksSwitch = true;
}

// The shot leaves the projectile origin along its forward vector, unless the quarry stands far above
// or far below it (absolute world heights), where it is turned to look at the quarry.
void AdvancedAiEnemy::FireProjectile() {
    const rangedA& r = rangedAttack;
    const gloam::Transform* origin = projectileOrigin.Get();
    const gloam::Transform& from = origin ? *origin : GetTransform();
    gloam::SceneObject* shot = gloam::Instantiate(r.projectilePrefab, from.Position(), from.Rotation());
    if (!shot) return;
    pro = *shot;
    Projectile& projectile = Ensure<Projectile>(*shot);
    gloam::PhysicsBody& body = Ensure<gloam::PhysicsBody>(*shot);
    gloam::Collider* own = Owner().GetComponent<gloam::Collider>();
    gloam::Collider* its = shot->GetComponent<gloam::Collider>();
    if (own && its) gloam::Physics::IgnoreCollision(*own, *its);
    body.useGravity = false;

    if (gloam::Transform* target = Target()) projectile.playerTarget = target->Owner();
    projectile.damage = r.projectileDamage;
    projectile.destructionTime = r.projectileDestroyDelay;
    projectile.damageMethodName = r.damageMethodName;
    if (r.projectileDecal) {
        projectile.projectileDecal = r.projectileDecal;
        projectile.decalsDestructionTime = r.decalDestroyDelay;
    }
    if (!r.projectileImpactFx.Empty()) {
        projectile.projectileImpactFx = r.projectileImpactFx;
        projectile.ImpactFxDestructionTime = r.projImpactFxDestTime;
    }
    if (sounds.projectileImpactSfx) projectile.projectileImpactSfx = sounds.projectileImpactSfx;

    if (!r.projectileFx.Empty() && !projfx) {
        if (gloam::SceneObject* muzzle = gloam::Instantiate(r.projectileFx, from.Position(), from.Rotation()))
            projfx = *muzzle;
    }

    gloam::Transform& t = shot->GetTransform();
    if (const gloam::Transform* quarry = Quarry()) {
        const float h = t.Position().y;
        const float q = quarry->Position().y;
        if (h * 1.3f < q || h > 2.0f * q) t.LookAt(quarry->Position());
    }
    body.velocity = t.Forward() * r.projectileVelocity;
}

// Stands still for the length of the reload clip as stored (not divided by its playback speed);
// without a reload clip, for the shoot interval.
gloam::Routine AdvancedAiEnemy::Reload() {
    isreloading = true;
    if (gloam::NavAgent* agent = Agent()) agent->Stop();
    const std::string& clip = animations.reloadAnim;
    AiClips::CrossFadeTo(Clips(), clip, animationParameters.reloadBlendingTime);
    if (gloam::AudioSource* audio = Audio()) {
        if (sounds.reloadSfx) AiClips::PlayOnce(*audio, sounds.reloadSfx, soundsVolume.reloadVolume);
        else audio->Stop();
    }
    co_await gloam::Seconds(clip.empty() ? rangedAttack.shootInterval : AiClips::ClipLength(Clips(), clip));
    reloadCount = 0;
    if (!IsAggressiveNpc()) rangedAttacksSwitch = true;
    isreloading = false;
    if (gloam::NavAgent* agent = Agent()) agent->Resume();
}
