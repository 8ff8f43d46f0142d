// The simple enemy's step routine and what a step does: wander legs, the start of a chase and the
// per-frame chase, and the footstep and attack-sound routines with their cool-downs.
#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "game/ai/characters/universal_enemy_ai.h"
#include "game/ai/combat/ai_clips.h"

namespace {

// Within this many metres of its waypoint or wander point a wander step only picks the next one,
// so the enemy stands there for one step.
constexpr float kArrivalRadius = 2.0f;

}  // namespace

// One step every WaitForTimeUntilNextAction seconds for the enemy's whole life, enabled or not.
gloam::Routine UniversalEnemyAI::DoNextAction() {
    for (;;) {
        Step();
        co_await gloam::Seconds(WaitForTimeUntilNextAction);
    }
}

void UniversalEnemyAI::Step() {
    if (!ResolvePlayer()) return;
    switch (CurAction) {
        case State::Wandering:
            Wander();
            StartRoutine("PlayFootstep");
            break;
        case State::Chasing:
            SetSpeed(_enemyCharacteristics.ChaseSpeed);
            if (!IsRoutineRunning("ChasePlayer")) StartRoutine("ChasePlayer");
            StartRoutine("PlayFootstep");
            break;
        case State::Attacking:
            Attack();
            StartRoutine("PlayAttackSound");
            break;
        default:
            gloam::Log::Error("The enemy State is not valid!");
            break;
    }
}

void UniversalEnemyAI::Wander() {
    const ENEMY_CHARACTERISTICS& c = _enemyCharacteristics;
    SetSpeed(c.RandomOrPointWanderSpeed);
    CrossFade(_enemyAnimations.Walking_Animation_Name);
    const gloam::Vec3 enemyAt = GetTransform().Position();
    gloam::NavAgent* agent = Agent();
    if (c.WanderType == Wander_Type::Waypoint) {
        const auto count = static_cast<std::int32_t>(c.WayPoints.size());
        if (count < 2) return;
        if (WayPointIndex < 0 || WayPointIndex >= count) WayPointIndex = 0;
        const gloam::Transform* point = c.WayPoints[static_cast<std::size_t>(WayPointIndex)].Get();
        if (!point) return;
        if (glm::distance(point->Position(), enemyAt) < kArrivalRadius) {
            WayPointIndex = (WayPointIndex + 1) % count;
            return;
        }
        if (agent) agent->SetDestination(point->Position());
        return;
    }
    if (glm::distance(enemyAt, WanderPoint) < kArrivalRadius) {
        WanderPoint = RandomWanderPoint();
        return;
    }
    if (agent) agent->SetDestination(WanderPoint);
}

gloam::Vec3 UniversalEnemyAI::RandomWanderPoint() {
    const float radius = _enemyCharacteristics.WanderRadius;
    const gloam::Vec3 enemyAt = GetTransform().Position();
    const gloam::Vec3 wanted = gloam::Random::InsideUnitSphere() * radius + enemyAt;
    const gloam::NavigationSystem* navigation = gloam::NavigationSystem::Of(GetWorld());
    gloam::NavMeshHit hit;
    if (!navigation || !navigation->SamplePosition(wanted, hit, radius, gloam::kAllAreas)) return WanderPoint;
    return {hit.position.x, enemyAt.y, hit.position.z};
}

// Keeps the destination on the player, once a frame, for as long as the chase lasts.
gloam::Routine UniversalEnemyAI::ChasePlayer() {
    while (FindPlayer && CurAction == State::Chasing && _generalEnemy.Player) {
        MoveToPlayer();
        co_await gloam::NextFrame();
    }
}

void UniversalEnemyAI::MoveToPlayer() {
    SetSpeed(_enemyCharacteristics.ChaseSpeed);
    if (gloam::NavAgent* agent = Agent()) agent->SetDestination(_generalEnemy.Player->GetTransform().Position());
    CrossFade(_enemyAnimations.Walking_Animation_Name);
}

gloam::Routine UniversalEnemyAI::PlayFootstep() { return PlaySounds(Sounds::Footsteps); }

gloam::Routine UniversalEnemyAI::PlayAttackSound() { return PlaySounds(Sounds::Attacks); }

UniversalEnemyAI::SoundSet UniversalEnemyAI::SoundsOf(Sounds which) const {
    const ENEMY_SFX& sfx = _enemySFX;
    if (which == Sounds::Footsteps)
        return {&sfx.Footsteps_Sounds, sfx.Steps_Rnd, sfx.Footsteps_Volume, sfx.Footsteps_Cooldown,
                &_enemyAnimations.Walking_Animation_Name};
    return {&sfx.Attack_Sounds, sfx.Attacks_Rnd, sfx.Attack_Sounds_Volume, sfx.Attack_Sounds_Cooldown,
            &_enemyAnimations.Attack_Animation_Name};
}

// Plays one clip from the lowest index on if the source is silent, leaves it for the cool-down, then
// cuts whatever the source plays; while the keeping clip still plays it goes round again with a new
// clip. Each round reads the fields afresh, as a newly started routine would.
gloam::Routine UniversalEnemyAI::PlaySounds(Sounds which) {
    for (;;) {
        gloam::AudioSource* source = Audio();
        if (!source || source->IsPlaying()) co_return;
        const SoundSet set = SoundsOf(which);
        const int count = static_cast<int>(set.clips->size());
        const int lowest = std::max(set.lowestIndex, 0);
        if (count <= lowest) co_return;  // no clip can be picked
        source->clip = (*set.clips)[static_cast<std::size_t>(gloam::Random::Range(lowest, count))];
        source->volume = set.volume;
        source->Play();
        co_await gloam::Seconds(set.cooldown);
        source = Audio();
        if (!source) co_return;
        const bool keepGoing = AiClips::IsPlaying(Clips(), *SoundsOf(which).keepingClip);
        source->Stop();
        source->clip = {};
        if (!keepGoing) co_return;
    }
}
