// The hostile AI's attack entry points: starting a blow when the quarry is near enough, and each
// shooting step (facing, the looping shot sound, a shot or a reload). The blow, shot and reload
// themselves are not built yet: each routine ends at once, as its last step does, with its switch
// true again, so the decision logic sees an AI that is free to attack.
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {
// A second target is struck from closer than the player: 3 m against twice the arrival distance.
constexpr float kSecondTargetMeleeStart = 3.0f;
}  // namespace

void AdvancedAiEnemy::GoMelee() {
    const bool inRange = mainTarget ? dist <= 2.0f * navigationRanges.arrivalDistance
                                    : dist2 <= kSecondTargetMeleeStart;
    if (!inRange || !meleeAttacksSwitch) return;
    meleeAttacksSwitch = false;
    StartRoutine("MeleeDelay");
}

void AdvancedAiEnemy::GoRanged() {
    gloam::Transform* quarry = mainTarget ? Target() : nullptr;
    if (!mainTarget && companionGo) quarry = &companionGo.Get()->GetTransform();
    // Along the full 3-D direction, so the AI tilts toward a quarry above or below it.
    if (quarry) SmoothFaceToward(quarry->Position());
    gloam::AudioSource* audio = Audio();
    if (rangedAttack.loopRangedAnimation && sounds.rangedAttackSfx && audio && !audio->IsPlaying()) {
        audio->clip = sounds.rangedAttackSfx;
        audio->loop = true;
        audio->Play();
    }
    if (!rangedAttacksSwitch || isHit) return;
    DestroyIdleMuzzleEffect();
    rangedAttacksSwitch = false;
    if (rangedAttack.canReload) {
        if (reloadCount >= rangedAttack.reloadInterval) {
            StartRoutine("Reload");
            return;
        }
        reloadCount += 1;
    }
    StartRoutine("RangedDelay");
}

gloam::Routine AdvancedAiEnemy::MeleeDelay() {
    meleeAttacksSwitch = true;
    co_return;
}

gloam::Routine AdvancedAiEnemy::RangedDelay() {
    rangedAttacksSwitch = true;
    co_return;
}

gloam::Routine AdvancedAiEnemy::Reload() {
    reloadCount = 0;
    rangedAttacksSwitch = true;
    isreloading = false;
    co_return;
}
