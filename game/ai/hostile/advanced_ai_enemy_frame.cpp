// The hostile AI's per-frame step. The order of the steps is part of the behaviour (a pause may
// start before a second target takes over, the death test comes after the hit reaction ends), so
// OnFrame is that ordered list and each step is a small member.
#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

void AdvancedAiEnemy::OnFrame() {
    const gloam::Transform* target = Target();
    if (!target) return;                                              // 1
    if (isDead) {
        CorpseFrame();
        return;
    }
    TurnTowardTarget();                                               // 2
    RetreatStart();                                                   // 3
    CrossLink();                                                      // 4
    if (SecondTargetInvalid()) Disengage();                           // 5
    dist = glm::distance(GetTransform().Position(), target->Position());  // 6
    if (const gloam::SceneObject* second = companionGo.Get())
        dist2 = glm::distance(GetTransform().Position(), second->GetTransform().Position());
    ArrivalAtPatrolPoint();                                           // 7
    const bool alive = generalParameters.healthPoints > 0.0f;
    if (alive && !goCompanion) SecondTargetScan();                    // 8
    SecondTargetHealth();                                             // 9
    if (generalParameters.healthPoints > 0.0f && !isretreat && goCompanion) SecondTargetEngagement();  // 10
    CorpseRemoval();                                                  // 11
    EndOfHitReaction();                                               // 12
    PathHealth();                                                     // 13
    TurnTowardDefender();                                             // 14
    DeathByNegativeHealth();                                          // 15
    CleanUpEffects();                                                 // 16
    if (isDead) {
        RecordSituation();
        return;
    }
    ReturnHomeAfterScan();                                            // 17
    RetreatArrival();                                                 // 18
    LostTargetOutsideRange();                                         // 19
    EndOfArrivalClip();                                               // 20
    RecordSituation();
}

// A corpse is posed by its death clip for good. Of the per-frame steps only its removal and the
// fading of its effects still apply; the others would turn it, walk it on toward a point it was
// going to or cross-fade it to another clip while its agent lasts to the end of the frame.
void AdvancedAiEnemy::CorpseFrame() {
    CorpseRemoval();                                                  // 11
    CleanUpEffects();                                                 // 16
    RecordSituation();
}

void AdvancedAiEnemy::TurnTowardTarget() {
    if (!rotateUpdate) return;
    const gloam::Vec3 at = Target()->Position();
    SmoothFaceToward(at);
    if (FacingWithin20(at)) rotateUpdate = false;
}

// While the agent crosses a jump link it moves at jumpSpeed, and the jump clip is stretched to last
// the crossing: its speed is its length over the time the link takes at that speed. The jump sound
// plays once per crossing, over a stopped source.
void AdvancedAiEnemy::CrossLink() {
    gloam::NavAgent* agent = Agent();
    if (!agent) return;
    if (!agent->IsOnJumpLink()) {
        playedJump = false;
        return;
    }
    agent->speed = navigationRanges.jumpSpeed;
    gloam::ClipPlayer* player = Clips();
    const std::string& jump = animations.jumpAnim;
    if (gloam::ClipState* state = player && !jump.empty() ? player->State(jump) : nullptr) {
        const gloam::JumpLinkData& link = agent->CurrentJumpLink();
        const float linkLength = glm::distance(link.startPos, link.endPos);
        if (linkLength > 0.0f && agent->speed > 0.0f) state->speed = state->length / (linkLength / agent->speed);
        if (!player->IsPlaying(jump)) AiClips::CrossFadeTo(player, jump, animationParameters.jumpBlendTime);
    }
    gloam::AudioSource* audio = Audio();
    if (!playedJump && sounds.jumpSfx && audio) {
        audio->Stop();
        AiClips::PlayOnce(*audio, sounds.jumpSfx, soundsVolume.jumpVolume);
        playedJump = true;
    }
}

// A patrol or wander move that has come within arrivalDistance of its point pauses there.
void AdvancedAiEnemy::ArrivalAtPatrolPoint() {
    const gloam::NavAgent* agent = Agent();
    if (generalParameters.healthPoints <= 0.0f || !agent || isIdle) return;
    if (waypointSwitch && wanderingSwitch) return;
    if (agent->RemainingDistance() > navigationRanges.arrivalDistance) return;
    NoteCause("arrived");
    StartRoutine("IdleInWandering");
}

// A path that cannot reach its end re-opens wandering, so the next unaware step draws a new point.
void AdvancedAiEnemy::PathHealth() {
    const gloam::NavAgent* agent = Agent();
    if (!agent) return;
    const gloam::NavPathStatus status = agent->PathStatus();
    if (status == gloam::NavPathStatus::Invalid || status == gloam::NavPathStatus::Partial) wanderingSwitch = true;
}
