// The hostile AI while unaware: the unaware step, the three patrol modes with their pauses, hearing,
// and the clips and sounds of idling, walking and chasing.
#include <algorithm>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/combat/hearing_test.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

// Wander points must be reachable over the walkable area alone, never across a jump link.
constexpr int kWalkableAreaMask = 1 << gloam::kWalkableArea;

}  // namespace

// What the AI does on hearing something at `at`: it heads there to search, and says so where it
// stands with a free-standing one-shot (its own source keeps its loop).
void AdvancedAiEnemy::HeardAt(gloam::Vec3 at) {
    lastTargetPos = at;
    if (gloam::NavAgent* agent = Agent()) agent->SetDestination(at);
    gosearch = true;
    NoteCause("heard");
    if (sounds.heardSomethingSfx)
        AiClips::PlayAtPoint(sounds.heardSomethingSfx, GetTransform().Position(), soundsVolume.heardSomethingVolume);
}

// Run by TriggerStay whenever the target is in the activity range but not seen.
void AdvancedAiEnemy::UnawareMode() {
    if (rangedAttack.dynamicRange) rangedAttack.shootOnSight = gloam::Random::Index(2) == 0;
    DestroyIdleMuzzleEffect();
    StopRoutine("MeleeDelay");
    StopRoutine("RangedDelay");
    if (isaware) NoteCause("lost");
    isDetected = rangedAttacksSwitch = meleeAttacksSwitch = true;
    played = oneTimeAlerted = isaware = false;

    if (finishedscanning) {
        if (oldpatmode == patmode::Waypoints) {
            patrolMode = patmode::Waypoints;
            finishedscanning = false;
        } else if (oldpatmode == patmode::In_Place) {
            // Home again; per-frame step 17 sees the arrival.
            if (gloam::NavAgent* agent = Agent()) agent->SetDestination(inplacelocation);
            GoChase();
        }
    }

    if (intelligenceMode == intelMode::Smart) {
        if (gosearch) {
            if (!isHit) GoSearch();
            return;
        }
        if (cancheck) {
            if (!isHit) {
                if (onetimecheck) {
                    onetimecheck = false;
                    if (gloam::NavAgent* agent = Agent()) agent->SetDestination(Target()->Position());
                }
                GoSearch();
            }
            return;
        }
    }

    UnawarePatrol();
    if (generalParameters.canHear) Hearing();
}

void AdvancedAiEnemy::UnawarePatrol() {
    // Any got-hit clip holds the patrol, not only the current one: a second hit cross-fades from
    // the first clip, which plays on while it fades out.
    const bool hitClipPlaying =
        std::any_of(animations.gotHitAnim.begin(), animations.gotHitAnim.end(),
                    [player = Clips()](const std::string& clip) { return AiClips::IsPlaying(player, clip); });
    gloam::NavAgent* agent = Agent();
    switch (patrolMode) {
    case patmode::In_Place:
        GoIdle();
        break;
    case patmode::Waypoints:
        if (waypointSwitch && !hitClipPlaying) {
            if (agent) agent->speed = navigationRanges.patrolSpeed;
            PatrolWayPoint();
        }
        break;
    case patmode::Dynamic_Wandering:
        if (wanderingSwitch && !hitClipPlaying) {
            if (agent) agent->speed = navigationRanges.patrolSpeed;
            Wandering();
        }
        break;
    }
}

// Without waypoints there is nowhere to walk: the AI idles where it is. The aggressive NPC does not
// resume its agent here: one stopped earlier (the target left the activity range) stays stopped
// until another step resumes it.
void AdvancedAiEnemy::PatrolWayPoint() {
    const gloam::Transform* point = waypointCount >= 0 && waypointCount < static_cast<std::int32_t>(wptransforms.size())
                                        ? wptransforms[static_cast<std::size_t>(waypointCount)].Get()
                                        : nullptr;
    gloam::NavAgent* agent = Agent();
    if (!point || !agent) {
        GoIdle();
        return;
    }
    waypointSwitch = false;
    isIdle = false;
    agent->SetDestination(point->Position());
    if (!IsAggressiveNpc()) agent->Resume();
    GoWanderAnim();
}

// A random point of the square of half-width wanderingRadius around the AI; one that no walkable
// path reaches leaves the switch open, so the next unaware step draws again.
void AdvancedAiEnemy::Wandering() {
    wanderingSwitch = false;
    if (IsAggressiveNpc()) isIdle = false;
    const gloam::Vec3 here = GetTransform().Position();
    const float radius = navigationRanges.wanderingRadius;
    const float u1 = gloam::Random::Range(-1.0f, 1.0f);
    const float u2 = gloam::Random::Range(-1.0f, 1.0f);
    const gloam::Vec3 candidate(here.x + u1 * radius, here.y, here.z + u2 * radius);
    rPosition = candidate;
    gloam::NavAgent* agent = Agent();
    if (agent && gloam::NavMesh::CalculatePath(here, candidate, kWalkableAreaMask, path)) {
        isIdle = false;
        agent->SetDestination(candidate);
        agent->Resume();
        GoWanderAnim();
    } else {
        wanderingSwitch = true;
    }
}

// The pause at a patrol point, on scaled time; then the next waypoint (or a random one).
gloam::Routine AdvancedAiEnemy::IdleInWandering() {
    GoIdle();
    const float pause = gloam::Random::Range(navigationRanges.minIdleInterval, navigationRanges.maxIdleInterval);
    if (pause > 0.0f) {
        if (gloam::AudioSource* audio = Audio()) {
            if (!sounds.idleSfx.empty()) {
                audio->clip = AiClips::RandomSound(sounds.idleSfx);
                audio->loop = true;
                audio->volume = soundsVolume.idleVolume;
                if (!audio->IsPlaying()) audio->Play();
            } else {
                audio->loop = false;
            }
        }
    }
    co_await gloam::Seconds(pause);

    if (pause > 0.0f)
        if (gloam::AudioSource* audio = Audio()) audio->Stop();
    wanderingSwitch = true;
    if (!waypointSwitch) {
        const int count = static_cast<int>(wptransforms.size());
        if (randomizePath) {
            waypointCount = gloam::Random::Index(count);
        } else {
            waypointCount = waypointCount + 1 < count ? waypointCount + 1 : 0;
        }
        waypointSwitch = true;
    }
    isIdle = false;
    NoteCause("rested");
}

// The target's sounds and the noise makers collected at set-up; a target heard through one of its
// sources and a noise maker heard after it both count, the noise maker last.
void AdvancedAiEnemy::Hearing() {
    if (IsAggressiveNpc()) {
        NpcHearing();
        return;
    }
    const gloam::Transform* target = Target();
    if (!target) return;
    HearingTest::Settings settings;
    settings.hearingDistance = navigationRanges.hearingDistance;
    settings.hearVolumeMin = navigationRanges.hearVolumeMin;
    settings.arrivalDistance = navigationRanges.arrivalDistance;
    const HearingTest::Heard what =
        HearingTest::Listen(GetTransform(), *target, dist, audioS.Get(), audioC, heard, settings);
    if (what.target) HeardAt(*what.target);
    if (what.noise) HeardAt(*what.noise);
}

void AdvancedAiEnemy::GoIdle() {
    if (isIdle) return;
    isIdle = true;
    gloam::ClipPlayer* player = Clips();
    if (!CurrentClipPlaying(animations.gotHitAnim, chosenHit) && !AiClips::IsPlaying(player, animations.rangedAttackAnim))
        AiClips::CrossFadeRandom(player, animations.idleAnim, animationParameters.idleBlendingTime);
    gloam::AudioSource* audio = Audio();
    if (!audio) return;
    if (!sounds.idleSfx.empty())
        AiClips::PlayLooped(*audio, AiClips::RandomSound(sounds.idleSfx), soundsVolume.idleVolume);
    else
        audio->loop = false;
}

void AdvancedAiEnemy::GoChase() {
    if (!OnLink() && !CurrentClipPlaying(animations.gotHitAnim, chosenHit)) {
        const int chosen = AiClips::CrossFadeRandom(Clips(), animations.chasingAnim, animationParameters.chaseBlendingTime);
        if (chosen >= 0) chosenChase = chosen;
    }
    if (isretreat) return;
    gloam::AudioSource* audio = Audio();
    if (!audio) return;
    const soundgroup& s = sounds;
    if (AiClips::IsSourceClip(*audio, s.wanderingSfx)) audio->loop = false;
    if (!s.idleSfx.empty() && !AiClips::IsSourceClip(*audio, s.chasingSfx)) audio->Stop();
    if (s.chasingSfx) {
        if (!audio->IsPlaying() && !isHit && !AiClips::IsSounding(*audio, s.jumpSfx))
            AiClips::PlayLooped(*audio, s.chasingSfx, soundsVolume.chaseVolume);
    } else if (!s.detectionSfx) {
        audio->loop = false;
    }
    if (isDetected && s.detectionSfx && !isHit) {
        AiClips::PlayOnce(*audio, s.detectionSfx, soundsVolume.detectionVolume);
        isDetected = false;
    }
}

void AdvancedAiEnemy::GoWanderAnim() {
    const int chosen = AiClips::CrossFadeRandom(Clips(), animations.wanderingAnim, animationParameters.wanderBlendingTime);
    if (chosen >= 0) chosenWander = chosen;
    gloam::AudioSource* audio = Audio();
    if (!audio) return;
    const soundgroup& s = sounds;
    if (!s.wanderingSfx) {
        audio->Stop();
        return;
    }
    if (AiClips::IsSourceClip(*audio, s.chasingSfx)) audio->Stop();
    if (!audio->IsPlaying() && !AiClips::IsSounding(*audio, s.jumpSfx))
        AiClips::PlayLooped(*audio, s.wanderingSfx, soundsVolume.wanderingVolume);
}
