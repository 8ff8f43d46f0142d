// The simple enemy's description, its set-up, and the per-frame state check with the sight test.
// The step routine, wandering, the chase and the sounds are in universal_enemy_ai_steps.cpp.
#include "game/ai/characters/universal_enemy_ai.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "game/ai/combat/ai_clips.h"

gloam::Ref<UniversalEnemyAI> UniversalEnemyAI::UniversalEnemyAIInstance;

std::span<const gloam::EnumMember> EnumMembers(UniversalEnemyAI::Wander_Type) {
    using E = UniversalEnemyAI::Wander_Type;
    static constexpr gloam::EnumMember members[] = {{"Random", E::Random}, {"Waypoint", E::Waypoint}};
    return members;
}

std::span<const gloam::EnumMember> EnumMembers(UniversalEnemyAI::State) {
    using E = UniversalEnemyAI::State;
    static constexpr gloam::EnumMember members[] = {{"Wandering", E::Wandering},
                                                    {"Chasing", E::Chasing},
                                                    {"Attacking", E::Attacking},
                                                    {"TheWorldEnemyState", E::TheWorldEnemyState}};
    return members;
}

void UniversalEnemyAI::GENERAL_ENEMY::Describe(gloam::Schema& s) {
    s.Field("Player", Player);
    s.Field("PlayerFlashLight", PlayerFlashLight);
    s.Field("EnemyAgentComponent", EnemyAgentComponent);
    s.Field("EnemyAnimationComponent", EnemyAnimationComponent);
    s.Field("EnemyAudioSourceComponent", EnemyAudioSourceComponent);
}

void UniversalEnemyAI::ENEMY_CHARACTERISTICS::Describe(gloam::Schema& s) {
    s.Field("Damage", Damage);
    s.Field("FOV", FOV);
    s.Field("ViewDistance", ViewDistance);
    s.Field("TimeUntilNextAction", TimeUntilNextAction);
    s.Field("WanderType", WanderType);
    s.Field("WayPoints", WayPoints);
    s.Field("WanderRadius", WanderRadius);
    s.Field("RandomOrPointWanderSpeed", RandomOrPointWanderSpeed);
    s.Field("ChaseDistance", ChaseDistance);
    s.Field("ChaseSpeed", ChaseSpeed);
    s.Field("AttackDistance", AttackDistance);
}

void UniversalEnemyAI::ENEMY_SFX::Describe(gloam::Schema& s) {
    s.Field("Spatial_Blend", Spatial_Blend, 0.0f, 1.0f);
    s.Field("Footsteps_Sounds", Footsteps_Sounds);
    s.Field("Footsteps_Volume", Footsteps_Volume, 0.0f, 1.0f);
    s.Field("Steps_Rnd", Steps_Rnd);
    s.Field("Footsteps_Cooldown", Footsteps_Cooldown);
    s.Field("Attack_Sounds", Attack_Sounds);
    s.Field("Attack_Sounds_Volume", Attack_Sounds_Volume, 0.0f, 1.0f);
    s.Field("Attacks_Rnd", Attacks_Rnd);
    s.Field("Attack_Sounds_Cooldown", Attack_Sounds_Cooldown);
    s.Field("Death_Sound", Death_Sound);
    s.Field("Death_Sound_Volume", Death_Sound_Volume, 0.0f, 1.0f);
}

void UniversalEnemyAI::ENEMY_ANIMATIONS::Describe(gloam::Schema& s) {
    s.Field("Standing_Animation_Name", Standing_Animation_Name);
    s.Field("Walking_Animation_Name", Walking_Animation_Name);
    s.Field("Attack_Animation_Name", Attack_Animation_Name);
    s.Field("Hit_Animation_Name", Hit_Animation_Name);
    s.Field("Hit_Animation_Lenght", Hit_Animation_Lenght);
    s.Field("Death_Animation_Name", Death_Animation_Name);
}

void UniversalEnemyAI::Describe(gloam::Schema& s) {
    s.Field("_generalEnemy", _generalEnemy);
    s.Field("_enemyCharacteristics", _enemyCharacteristics);
    s.Field("_enemySFX", _enemySFX);
    s.Field("_enemyAnimations", _enemyAnimations);
    s.Field("Health", Health);
    s.State("CurAction", CurAction);
    s.State("DistanceToPlayer", DistanceToPlayer);
    s.State("FindPlayer", FindPlayer);
    s.State("WayPointIndex", WayPointIndex);
    s.State("WanderPoint", WanderPoint);
    s.State("WaitForTimeUntilNextAction", WaitForTimeUntilNextAction);
    s.State("_standingIdle", _standingIdle);

    s.Routine("DoNextAction", &UniversalEnemyAI::DoNextAction);
    s.Routine("ChasePlayer", &UniversalEnemyAI::ChasePlayer);
    s.Routine("PlayFootstep", &UniversalEnemyAI::PlayFootstep);
    s.Routine("PlayAttackSound", &UniversalEnemyAI::PlayAttackSound);

    // The clips the behaviour plays; the others are carried for the editor only.
    const gloam::Ref<gloam::ClipPlayer>& clips = _generalEnemy.EnemyAnimationComponent;
    s.ReachesClip({"Standing_Animation_Name", _enemyAnimations.Standing_Animation_Name}, clips);
    s.ReachesClip({"Walking_Animation_Name", _enemyAnimations.Walking_Animation_Name}, clips);
    s.ReachesClip({"Attack_Animation_Name", _enemyAnimations.Attack_Animation_Name}, clips);
}

void UniversalEnemyAI::OnCreate() {
    UniversalEnemyAIInstance = this;
    if (gloam::AudioSource* source = Audio()) source->spatialBlend = _enemySFX.Spatial_Blend;
}

void UniversalEnemyAI::OnStart() {
    // A first search that finds no mesh keeps this point: the first wander step then stands on it
    // and draws again.
    WanderPoint = GetTransform().Position();
    WanderPoint = RandomWanderPoint();
    WaitForTimeUntilNextAction = _enemyCharacteristics.TimeUntilNextAction;
    StartRoutine("DoNextAction");
}

// The state choice, in its order. Only noticing the player and attacking act at once; the speeds
// and clips of wandering and chasing wait for the next step.
void UniversalEnemyAI::OnFrame() {
    DecideAction();
    RecordAction();
}

void UniversalEnemyAI::DecideAction() {
    gloam::SceneObject* player = ResolvePlayer();
    if (!player) return;
    if (!FindPlayer) SearchForPlayer();
    DistanceToPlayer = glm::distance(player->GetTransform().Position(), GetTransform().Position());
    const ENEMY_CHARACTERISTICS& c = _enemyCharacteristics;
    if (DistanceToPlayer > c.ChaseDistance) {
        if (FindPlayer) _traceCause = "lost";
        FindPlayer = false;
        CurAction = State::Wandering;
        return;
    }
    if (!FindPlayer) return;
    if (DistanceToPlayer < c.AttackDistance) {
        _traceCause = "reached";
        Attack();
    }
    if (CurAction == State::Attacking && DistanceToPlayer > c.AttackDistance) {
        _traceCause = "stepped back";
        CurAction = State::Chasing;
    }
}

// Each change of what the enemy does, with its cause, for the run's trace. An enemy without a
// player shows as "Standing".
void UniversalEnemyAI::RecordAction() {
    const std::string_view now = _standingIdle ? std::string_view("Standing") : NameOf(CurAction);
    if (now != _tracedAction) {
        gloam::TraceLog& trace = GetWorld().Trace();
        if (trace.Enabled()) trace.Record(Owner(), _tracedAction, now, _traceCause);
        _tracedAction = now;
    }
    _traceCause = "changed";
}

std::string_view UniversalEnemyAI::NameOf(State state) {
    for (const gloam::EnumMember& m : EnumMembers(state))
        if (m.value == static_cast<std::int64_t>(state)) return m.name;
    return "?";
}

gloam::SceneObject* UniversalEnemyAI::ResolvePlayer() {
    if (!_generalEnemy.Player) _generalEnemy.Player = _generalEnemy.PlayerFlashLight;
    gloam::SceneObject* player = _generalEnemy.Player.Get();
    if (!player) {
        StandIdle();
        return nullptr;
    }
    _standingIdle = false;
    return player;
}

// Without a player there is nothing to wander for or chase: the enemy stops where it is. A
// disabled enemy (one that a death trigger has stopped after removing the player) stands silently.
void UniversalEnemyAI::StandIdle() {
    if (_standingIdle) return;
    _standingIdle = true;
    FindPlayer = false;
    CurAction = State::Wandering;
    _traceCause = "no player";
    StopRoutine("ChasePlayer");
    if (gloam::NavAgent* agent = Agent()) {
        agent->speed = 0.0f;
        agent->ResetPath();
    }
    CrossFade(_enemyAnimations.Standing_Animation_Name);
    if (Enabled() && !_warnedNoPlayer) {
        _warnedNoPlayer = true;
        gloam::Log::Warning("The enemy has neither a Player nor a PlayerFlashLight to watch and stands idle: " +
                            Owner().Name());
    }
}

// The view cone around the local forward axis, the view distance, then a clear line: the first
// thing on the line from the enemy to the player, on any layer, must carry the player's tag.
void UniversalEnemyAI::SearchForPlayer() {
    const gloam::SceneObject& player = *_generalEnemy.Player.Get();
    const gloam::Vec3 playerAt = player.GetTransform().Position();
    const gloam::Vec3 enemyAt = GetTransform().Position();
    const gloam::Vec3 local = GetTransform().InverseTransformPoint(playerAt);
    const gloam::Vec3 forward{0.0f, 0.0f, 1.0f};
    const double lengths = static_cast<double>(glm::length(local));  // the forward axis is 1 long
    const double angle =
        lengths < 1e-15 ? 0.0
                        : glm::degrees(std::acos(std::clamp(static_cast<double>(glm::dot(forward, local)) / lengths,
                                                            -1.0, 1.0)));
    if (!(angle < _enemyCharacteristics.FOV * 0.5)) return;
    if (!(_enemyCharacteristics.ViewDistance > glm::distance(playerAt, enemyAt))) return;
    gloam::RaycastHit hit;
    if (!gloam::Physics::Linecast(enemyAt, playerAt, &hit, ~gloam::LayerMaskBits{0})) return;
    if (!hit.collider || hit.collider->Owner().Tag() != player.Tag()) return;
    ChasingPlayer();
}

void UniversalEnemyAI::ChasingPlayer() {
    _traceCause = "saw";
    FindPlayer = true;
    CurAction = State::Chasing;
    CrossFade(_enemyAnimations.Walking_Animation_Name);
}

// Runs every frame while the player is inside AttackDistance, and again at each step.
void UniversalEnemyAI::Attack() {
    SetSpeed(0.0f);
    CurAction = State::Attacking;
    CrossFade(_enemyAnimations.Attack_Animation_Name);
}

gloam::NavAgent* UniversalEnemyAI::Agent() const { return _generalEnemy.EnemyAgentComponent.Get(); }
gloam::ClipPlayer* UniversalEnemyAI::Clips() const { return _generalEnemy.EnemyAnimationComponent.Get(); }
gloam::AudioSource* UniversalEnemyAI::Audio() const { return _generalEnemy.EnemyAudioSourceComponent.Get(); }

void UniversalEnemyAI::SetSpeed(float speed) {
    if (gloam::NavAgent* agent = Agent()) agent->speed = speed;
}

// Every cross-fade of this enemy takes the clip player's default fade.
void UniversalEnemyAI::CrossFade(const std::string& clip) {
    AiClips::CrossFadeTo(Clips(), clip, gloam::ClipPlayer::kDefaultFade);
}
