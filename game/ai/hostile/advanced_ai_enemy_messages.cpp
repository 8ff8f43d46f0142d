// The damage messages the hostile AI answers: hits from projectiles and other creatures, a
// defender's blows and its position. Every hit first asks whether the AI has health left, so a hit
// on a dead AI changes nothing. A hit of exactly the remaining health kills at once; one that takes
// health below 0 leaves the death to the per-frame check (advanced_ai_enemy_death.cpp).
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

// An ordinary hit ends whatever the AI was doing: the agent stops and every routine (a blow, shot,
// reload, patrol pause or scan) ends; their switches come back when the reaction ends. The AI
// remembers where the player stood, whoever struck it.
void AdvancedAiEnemy::GotHit(float healthAmount) {
    float& health = generalParameters.healthPoints;
    if (health <= 0.0f) return;
    if (gloam::NavAgent* agent = Agent()) agent->Stop();
    DestroyIdleMuzzleEffect();
    StopAllRoutines();
    // The reload ended with its routine: left set, the flag would hold the AI from chasing for good.
    isreloading = false;
    if (const gloam::Transform* target = Target()) lastTargetPos = target->Position();
    TakeHit(healthAmount);
    if (health <= 0.0f) return;

    gloam::AudioSource* audio = Audio();
    if (audio) {
        audio->loop = false;
        if (sounds.gotHitSfx) AiClips::PlayOnce(*audio, sounds.gotHitSfx, soundsVolume.gotHitVolume);
    }
    // An AI that was not after anyone falls back to idling once the got-hit clip is over.
    if (isExited || isIdle)
        AiClips::CrossFadeRandomQueued(Clips(), animations.idleAnim, animationParameters.idleBlendingTime);
    NoteCause("hit");
    if (IsAggressiveNpc()) {
        isHit = true;
        HitParticleEffect();
        AlertOthersAfterHit();
        return;
    }
    HitParticleEffect();
    AlertOtherEnemies();
    isHit = true;
}

void AdvancedAiEnemy::Damage(float hp) { GotHit(hp); }

// A defender's blow ends only the blow or shot under way, and a patrol pause or wander move cut
// short turns the AI toward the defender (whose position arrives by GetPosition right after). The
// last target position stays: the defender is not the player.
void AdvancedAiEnemy::GotHitFromDefender(float healthAmount) {
    float& health = generalParameters.healthPoints;
    if (health <= 0.0f) return;
    if (gloam::NavAgent* agent = Agent()) agent->Stop();
    DestroyIdleMuzzleEffect();
    if (!rangedAttacksSwitch) StopRoutine("RangedDelay");
    if (!meleeAttacksSwitch) StopRoutine("MeleeDelay");
    if (!wanderingSwitch) {
        StopRoutine("IdleInWandering");
        rotateUpdateFromDefender = true;
    }
    TakeHit(healthAmount);
    if (health <= 0.0f) return;

    // The got-hit sound replaces whatever the source played.
    if (gloam::AudioSource* audio = Audio(); audio && sounds.gotHitSfx)
        AiClips::PlayAsClip(*audio, sounds.gotHitSfx, soundsVolume.gotHitVolume);
    // An AI that was not after anyone turns toward whoever struck it.
    if (isExited || isIdle) rotateUpdateFromDefender = true;
    NoteCause("hit");
    HitParticleEffect();
    AlertOtherEnemies();
    isHit = true;
}

void AdvancedAiEnemy::GetPosition(gloam::Vec3 dPosition) { dPositionn = dPosition; }

// The health taken and the got-hit clip; a hit of exactly what was left kills now.
void AdvancedAiEnemy::TakeHit(float healthAmount) {
    float& health = generalParameters.healthPoints;
    health -= healthAmount;
    const int chosen = AiClips::CrossFadeRandom(Clips(), animations.gotHitAnim, animationParameters.hitBlendingTime);
    if (chosen >= 0) chosenHit = chosen;
    if (health == 0.0f) GoDeath();
}
