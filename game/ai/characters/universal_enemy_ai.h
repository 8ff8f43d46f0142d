#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gloam {
class AudioClip;
class AudioSource;
class ClipPlayer;
class NavAgent;
class SceneObject;
class Transform;
}  // namespace gloam

// The simple enemy: wanders around random points or along waypoints, notices the player inside a
// view cone, chases the player and plays its attack clip when close. It deals no damage itself; the
// catch is a death trigger's business, which disables this component and the enemy's agent.
//
// Two clocks drive it. OnFrame decides the state (sight, distance, attack); the step routine
// "DoNextAction" acts on that state every TimeUntilNextAction seconds: a wander leg, the start of a
// chase, an attack, and each time a footstep or attack-sound routine. Between steps "ChasePlayer"
// keeps the destination on the player once per frame, and "PlayFootstep" / "PlayAttackSound" play
// one clip each on the enemy's audio source and cut it after a long cool-down.
//
// When neither Player nor PlayerFlashLight is there, the enemy stands where it is on its standing
// clip and says so once; it takes up its work again when a player is given to it. Each change of
// state goes to the run's trace with its cause ("saw", "reached", "stepped back", "lost").
class UniversalEnemyAI : public gloam::Component {
public:
    // How the enemy wanders.
    enum class Wander_Type : std::int32_t { Random = 0, Waypoint = 1 };
    // What the step routine does next. TheWorldEnemyState has no behaviour: a step in it is an error.
    enum class State : std::int32_t { Wandering = 0, Chasing = 1, Attacking = 2, TheWorldEnemyState = 3 };

    friend std::span<const gloam::EnumMember> EnumMembers(Wander_Type);
    friend std::span<const gloam::EnumMember> EnumMembers(State);

    // References; all may be empty (a missing agent, clip player or source skips what it would do).
    struct GENERAL_ENEMY {
        gloam::Ref<gloam::SceneObject> Player;            ///< watched and chased; replaced by PlayerFlashLight when missing
        gloam::Ref<gloam::SceneObject> PlayerFlashLight;  ///< the flashlight rig of the player
        gloam::Ref<gloam::NavAgent> EnemyAgentComponent;
        gloam::Ref<gloam::ClipPlayer> EnemyAnimationComponent;
        gloam::Ref<gloam::AudioSource> EnemyAudioSourceComponent;  ///< every enemy sound

        void Describe(gloam::Schema& s);
    };

    // Metres, degrees, seconds and agent speeds in metres per second.
    struct ENEMY_CHARACTERISTICS {
        float Damage = 10.0f;               ///< carried; the catch is a death trigger's
        float FOV = 120.0f;                 ///< full opening angle of the view cone
        float ViewDistance = 10.0f;
        float TimeUntilNextAction = 1.0f;   ///< between two steps; read once, before the first frame
        Wander_Type WanderType = Wander_Type::Random;
        std::vector<gloam::Ref<gloam::Transform>> WayPoints;  ///< walked in order, from the last back to the first
        float WanderRadius = 7.0f;          ///< random wander points and the nearest-point search
        float RandomOrPointWanderSpeed = 0.25f;
        float ChaseDistance = 20.0f;        ///< farther than this the enemy gives up
        float ChaseSpeed = 0.5f;
        float AttackDistance = 1.0f;        ///< nearer than this the enemy attacks

        void Describe(gloam::Schema& s);
    };

    // Volumes in [0, 1]. A random pick takes an index from the lowest index (Steps_Rnd, Attacks_Rnd)
    // up to the end of its list, so a list must be longer than its lowest index to sound at all.
    struct ENEMY_SFX {
        float Spatial_Blend = 1.0f;         ///< given to the audio source on creation
        std::vector<gloam::Ref<gloam::AudioClip>> Footsteps_Sounds;
        float Footsteps_Volume = 0.15f;
        std::int32_t Steps_Rnd = 0;
        float Footsteps_Cooldown = 10.0f;   ///< seconds a footstep clip is left before it is cut
        std::vector<gloam::Ref<gloam::AudioClip>> Attack_Sounds;
        float Attack_Sounds_Volume = 1.0f;
        std::int32_t Attacks_Rnd = 0;
        float Attack_Sounds_Cooldown = 16.0f;
        gloam::Ref<gloam::AudioClip> Death_Sound;  ///< carried; not played
        float Death_Sound_Volume = 1.0f;           ///< carried; not read

        void Describe(gloam::Schema& s);
    };

    // Clip names on EnemyAnimationComponent. Only walking and attack are played by the behaviour
    // itself; the standing clip is the idle of an enemy left without a player.
    struct ENEMY_ANIMATIONS {
        std::string Standing_Animation_Name = "Armature|Idle";
        std::string Walking_Animation_Name = "Armature|Walking";  ///< wandering and chasing
        std::string Attack_Animation_Name = "Armature|Attack";
        std::string Hit_Animation_Name = "Armature|Hit";          ///< carried; not played
        float Hit_Animation_Lenght = 1.267f;                      ///< carried; not read
        std::string Death_Animation_Name = "Armature|Death";      ///< carried; not played

        void Describe(gloam::Schema& s);
    };

    GENERAL_ENEMY _generalEnemy;
    ENEMY_CHARACTERISTICS _enemyCharacteristics;
    ENEMY_SFX _enemySFX;
    ENEMY_ANIMATIONS _enemyAnimations;
    float Health = 30.0f;  ///< carried; not read

    // The most recently created enemy; reads empty once it is destroyed.
    static gloam::Ref<UniversalEnemyAI> UniversalEnemyAIInstance;

    void Describe(gloam::Schema& s) override;
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    // One wander leg: wander speed and walking clip, then toward the current waypoint or wander
    // point, or, within 2 metres of it, only the choice of the next one.
    void Wander();
    // A point of the navigation mesh near a random point within WanderRadius, at the enemy's own
    // height. When the search finds no mesh the previous WanderPoint is kept.
    gloam::Vec3 RandomWanderPoint();

    State CurrentAction() const { return CurAction; }
    bool HasFoundPlayer() const { return FindPlayer; }
    float Distance() const { return DistanceToPlayer; }
    int CurrentWayPoint() const { return WayPointIndex; }
    gloam::Vec3 CurrentWanderPoint() const { return WanderPoint; }

private:
    // The player watched now: Player, replaced by PlayerFlashLight when it is missing; nullptr when
    // both are. Without one the enemy stands idle (and warns once).
    gloam::SceneObject* ResolvePlayer();
    void DecideAction();
    void RecordAction();
    static std::string_view NameOf(State state);
    void StandIdle();
    void SearchForPlayer();
    void ChasingPlayer();
    void Attack();
    void MoveToPlayer();
    void Step();

    gloam::Routine DoNextAction();
    gloam::Routine ChasePlayer();
    gloam::Routine PlayFootstep();
    gloam::Routine PlayAttackSound();
    // The two sound routines share one body; each reads its own fields.
    enum class Sounds { Footsteps, Attacks };
    struct SoundSet {
        const std::vector<gloam::Ref<gloam::AudioClip>>* clips;
        int lowestIndex;
        float volume;
        float cooldown;             ///< seconds the clip is left before it is cut
        const std::string* keepingClip;  ///< while it plays, the routine goes round again
    };
    SoundSet SoundsOf(Sounds which) const;
    gloam::Routine PlaySounds(Sounds which);

    gloam::NavAgent* Agent() const;
    gloam::ClipPlayer* Clips() const;
    gloam::AudioSource* Audio() const;
    void SetSpeed(float speed);
    void CrossFade(const std::string& clip);

    State CurAction = State::Wandering;
    float DistanceToPlayer = 0.0f;
    bool FindPlayer = false;
    std::int32_t WayPointIndex = 0;
    gloam::Vec3 WanderPoint{0.0f};
    float WaitForTimeUntilNextAction = 0.0f;  ///< seconds of every step's wait, fixed before the first frame
    bool _standingIdle = false;               ///< no player to watch: standing on the standing clip
    bool _warnedNoPlayer = false;
    std::string_view _tracedAction;             ///< the action last written to the trace, empty before the first
    std::string_view _traceCause = "set-up";    ///< why the action changes this frame
};
