#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/navigation/navigation.h"
#include "game/ai/combat/sight_test.h"

namespace gloam {
class AudioClip;
class AudioSource;
class ClipPlayer;
class Collider;
class NavAgent;
class SceneObject;
class Texture;
class Transform;
}  // namespace gloam

class HearAspect;

// The hostile creature: patrols while unaware, notices its target (the player) by sight through a
// sphere ahead of it and by hearing, alerts its neighbours, chases along the navigation mesh, strikes
// or shoots, searches where it lost the target, retreats when badly hurt and dies with a clip or a
// ragdoll. One class; its members live in several files by concern:
//   advanced_ai_enemy_setup.cpp     parameters, Describe and the set-up before the first frame
//   advanced_ai_enemy_sight.cpp     the trigger-sphere reports, sight reaction and alerts on sight
//   advanced_ai_enemy_pursuit.cpp   the attack decision, melee reach, second targets
//   advanced_ai_enemy_patrol.cpp    unaware step, patrol modes, pauses, hearing, clips and sounds
//   advanced_ai_enemy_search.cpp    going to a point, scanning, going home
//   advanced_ai_enemy_frame.cpp     the per-frame step, in its order
//   advanced_ai_enemy_trace.cpp     the situation the AI is in, for the trace
//   advanced_ai_enemy_messages.cpp  the damage messages
//   advanced_ai_enemy_attacks.cpp   blows, shots and the reload
//   advanced_ai_enemy_retreat.cpp   the retreat and the recovery
//   advanced_ai_enemy_hits.cpp      hit reactions, the hit effect and alerts after a hit
//   advanced_ai_enemy_death.cpp     death, the corpse and the effects' clean-up
//   advanced_ai_enemy_ragdoll.cpp   death as a ragdoll
//
// What it needs of its object: two children, the model (carrying the clip player that holds every
// clip named in `animations`) and an empty "_ProjectileOrigin", in either order; a collider of its
// own; a navigation mesh under it. The AI has no single state variable: its situation follows from
// the flags below.
class AdvancedAiEnemy : public gloam::Component {
public:
    // How the AI attacks (attackMode).
    enum class attackM : std::int32_t { Melee = 0, Ranged = 1, Melee_Ranged = 2 };
    // What the AI does after losing, or being hit by, its target (intelligenceMode).
    enum class intelMode : std::int32_t { Stupid = 0, Smart = 1 };
    // How the AI moves while unaware (patrolMode, oldpatmode).
    enum class patmode : std::int32_t { In_Place = 0, Dynamic_Wandering = 1, Waypoints = 2 };

    friend std::span<const gloam::EnumMember> EnumMembers(attackM);
    friend std::span<const gloam::EnumMember> EnumMembers(intelMode);
    friend std::span<const gloam::EnumMember> EnumMembers(patmode);

    // The clips the model's clip player plays, by clip name. A list may be empty, a single clip
    // empty (absent): the step that plays it is skipped.
    struct animgroup {
        std::vector<std::string> chasingAnim;       ///< looped while chasing
        std::vector<std::string> deathAnim;         ///< once
        std::vector<std::string> gotHitAnim;        ///< once
        std::vector<std::string> idleAnim;          ///< looped; becomes {woundedIdle} after a retreat
        std::string jumpAnim;                       ///< while crossing a jump link
        std::vector<std::string> meleeAttackAnim;   ///< once; entry i pairs with damageAmount[i] and meleeAttackSfx[i]
        std::string rangedAttackAnim;               ///< looped with rangedA.loopRangedAnimation, else once
        std::string reloadAnim;                     ///< once; its length is the reload time
        std::string retreatAnim;                    ///< looped
        std::string retreatArrivalAnim;             ///< once, on reaching the retreat point
        std::vector<std::string> wanderingAnim;     ///< looped while patrolling or wandering
        std::string woundedIdle;                    ///< looped, idle after a retreat

        void Describe(gloam::Schema& s);
    };

    // Playback-rate factors (1 = normal) and cross-fade times in seconds.
    struct animpara {
        float chaseBlendingTime = 0.3f;
        float chasingAnimSpeed = 1.0f;
        float deathAnimSpeed = 1.0f;
        float deathBlendingTime = 0.3f;
        float gotHitAnimSpeed = 1.0f;
        float hitBlendingTime = 0.3f;
        float idleAnimSpeed = 1.0f;
        float idleBlendingTime = 0.3f;
        float jumpBlendTime = 0.3f;
        float meleeAnimSpeed = 1.0f;
        float meleeBlendingTime = 0.3f;
        float rangedAnimSpeed = 1.0f;
        float rangedBlendingTime = 0.3f;
        float reloadAnimSpeed = 1.0f;
        float reloadBlendingTime = 0.3f;
        float retreatAnimSpeed = 1.0f;
        float retreatArrivalBlend = 0.3f;
        float retreatArrivalSpeed = 1.0f;
        float retreatBlendingTime = 0.3f;
        float wanderAnimSpeed = 1.0f;
        float wanderBlendingTime = 0.3f;
        float woundedAnimSpeed = 1.0f;
        float woundedBlendingTime = 0.3f;  ///< stored; nothing reads it

        void Describe(gloam::Schema& s);
    };

    // Sounds; a single one may be empty, a list may be empty.
    struct soundgroup {
        gloam::Ref<gloam::AudioClip> alertSfx;            ///< once when this AI alerts its neighbours
        gloam::Ref<gloam::AudioClip> chasingSfx;          ///< looped while chasing
        gloam::Ref<gloam::AudioClip> detectionSfx;        ///< once at the first sight after being unaware
        std::vector<gloam::Ref<gloam::AudioClip>> dieSfx; ///< one at random, at the death spot
        gloam::Ref<gloam::AudioClip> gotHitSfx;           ///< each hit taken
        gloam::Ref<gloam::AudioClip> heardSomethingSfx;   ///< at the AI's position when it hears a noise
        std::vector<gloam::Ref<gloam::AudioClip>> idleSfx;///< one at random, looped while idle
        gloam::Ref<gloam::AudioClip> jumpSfx;             ///< once per link crossing
        std::vector<gloam::Ref<gloam::AudioClip>> meleeAttackSfx;  ///< paired with the chosen melee clip
        gloam::Ref<gloam::AudioClip> projectileImpactSfx; ///< handed to each projectile
        gloam::Ref<gloam::AudioClip> rangedAttackSfx;     ///< each shot, or looped with a looping ranged clip
        gloam::Ref<gloam::AudioClip> reloadSfx;
        gloam::Ref<gloam::AudioClip> retreatSfx;          ///< looped while retreating
        gloam::Ref<gloam::AudioClip> scanAreaSfx;         ///< at the AI's position when a scan starts
        gloam::Ref<gloam::AudioClip> wanderingSfx;        ///< looped while walking a patrol
        gloam::Ref<gloam::AudioClip> woundedIdle;         ///< replaces idle sound 0 after a retreat

        void Describe(gloam::Schema& s);
    };

    // Volumes in [0, 1].
    struct soundpara {
        float _maxDistance = 20.0f;  ///< metres: the audible range of the AI's source, linear roll-off
        float alertVolume = 0.5f;
        float chaseVolume = 0.5f;
        float detectionVolume = 0.5f;
        float dieVolume = 0.5f;
        float gotHitVolume = 0.5f;
        float heardSomethingVolume = 0.5f;
        float idleVolume = 0.5f;
        float jumpVolume = 0.5f;
        float meleeAttackVolume = 0.5f;
        float rangedAttackVolume = 0.5f;
        float reloadVolume = 0.5f;
        float retreatVolume = 0.5f;
        float scanAreaVolume = 0.5f;
        float wanderingVolume = 0.5f;
        float woundedVolume = 0.5f;  ///< stored; nothing reads it

        void Describe(gloam::Schema& s);
    };

    // Layer masks, bit n = layer n; -1 is every layer.
    struct layergroup {
        std::int32_t mainTarget = 0;       ///< the player's layers: sight sphere and melee reach ray
        std::int32_t secondTargets = 0;    ///< other creatures this AI attacks
        std::int32_t viewObstruction = 0;  ///< what blocks sight (walls, scenery)

        void Describe(gloam::Schema& s);
    };

    // Navigation, perception and patrol ranges: metres, metres per second, degrees per second, seconds.
    struct navmov {
        float acceleration = 8.0f;
        float alertDistance = 12.0f;       ///< other hostile AIs within it are alerted
        float arrivalDistance = 1.5f;      ///< agent stopping distance, melee reach, "arrived"
        float chasingSpeed = 5.0f;         ///< chasing or searching
        float goIdleRadius = 35.0f;        ///< the trigger sphere: the activity range
        float hearVolumeMin = 0.2f;        ///< [0, 1]: quietest source volume heard
        float hearingDistance = 20.0f;
        float jumpSpeed = 2.0f;            ///< crossing a link
        float lookAtSpeed = 6.0f;          ///< smooth facing factor, times the frame time
        float lineOfSightHeight = 0.5f;    ///< above the AI's origin, where the sight line starts
        float maxIdleInterval = 7.0f;      ///< longest pause at a patrol point
        float minIdleInterval = 2.0f;      ///< shortest pause at a patrol point
        float patrolSpeed = 2.5f;
        float retreatMinDistance = 5.0f;
        float retreatMaxDistance = 10.0f;
        float rotationSpeed = 140.0f;      ///< agent angular speed
        gloam::Vec3 viewSphereCenter{0.0f, 0.0f, 8.5f};  ///< sight sphere centre, AI-local
        float viewSphereRadius = 10.0f;
        float wanderingRadius = 10.0f;     ///< half-width of the square of random wander points

        void Describe(gloam::Schema& s);
    };

    struct meleeA {
        float attackIntervalMin = 1.0f;    ///< shortest pause after a blow
        float attackIntervalMax = 2.5f;
        std::vector<float> damageAmount{0.0f};  ///< per melee clip
        float damageDelay = 1.0f;          ///< from the start of the blow to the damage
        std::string damageMethodName = "SubtractHealth";  ///< message sent to the player
        bool forceMeleeConclude = false;   ///< a started blow is never cut short by movement

        void Describe(gloam::Schema& s);
    };

    struct rangedA {
        bool canReload = true;             ///< reload after reloadInterval shots
        std::string damageMethodName = "SubtractHealth";  ///< handed to each projectile
        float decalDestroyDelay = 10.0f;
        bool dynamicRange = true;          ///< re-draw shootOnSight on every unaware step
        bool loopRangedAnimation = false;
        float projImpactFxDestTime = 2.0f;
        float projectileDamage = 10.0f;
        gloam::Ref<gloam::Texture> projectileDecal;
        float projectileDelay = 1.0f;      ///< wind-up from the start of the clip to the shot
        float projectileDestroyDelay = 2.5f;
        gloam::TemplateRef projectileFx;   ///< muzzle effect
        gloam::TemplateRef projectileImpactFx;
        gloam::TemplateRef projectilePrefab;  ///< empty: no shot is fired
        float projectileVelocity = 20.0f;
        std::int32_t reloadInterval = 10;  ///< shots between reloads
        float shootInterval = 1.0f;
        bool shootOnSight = false;         ///< shoot from any distance at which the target is seen
        float shootRangeMax = 10.0f;
        float shootRangeMin = 5.0f;

        void Describe(gloam::Schema& s);
    };

    struct general {
        std::string MessageAiOnDeath;      ///< broadcast to the AI's own tree on death; empty: none
        std::string MessageTargetOnDeath;  ///< broadcast to the target's tree on death; empty: none
        float aiMass = 5.0f;
        bool aiPhysicsOnHit = false;       ///< give the AI a physics body, pushed by hits
        gloam::TemplateRef bloodDecalDead;
        bool canAlert = true;
        bool canHear = false;
        bool canRetreat = false;
        gloam::TemplateRef deathEffect;
        float disappearDelay = 2.0f;
        bool disappearOnDeath = false;
        gloam::Vec3 dropItemOffset{0.5f, 0.5f, 0.5f};  ///< world axes, from the death spot
        gloam::TemplateRef dropItemOnDeath;
        float healthPoints = 100.0f;       ///< current health
        gloam::TemplateRef hitParticleFx;
        bool multipleRetreats = false;
        bool ragdollPlayDieAnim = false;
        gloam::TemplateRef ragdollPrefab;
        bool ragdollifyOnDeath = false;
        float replenishHealth = 50.0f;     ///< added on reaching the retreat point
        bool retreatAndStop = true;        ///< stay In_Place after a retreat
        gloam::Ref<gloam::Transform> retreatDestination;  ///< empty: a random point
        float retreatHealthValue = 10.0f;
        float scanAreaTime = 15.0f;
        gloam::Ref<gloam::Transform> mainTarget;  ///< empty: found by mainTargetTag at set-up
        std::string mainTargetTag = "Player";

        void Describe(gloam::Schema& s);
    };

    // Fields in declaration order. The editor fields are described (scenes set them by name); the
    // rest is run-time state, public for the AI's own files and the tests but never read from a
    // scene file.
    std::vector<gloam::Ref<gloam::Component>> aggressives;  ///< AdvancedAiNpcAggressive found at the last alert
    bool alerted = false;
    animpara animationParameters;
    animgroup animations;
    attackM attackMode = attackM::Melee;
    std::vector<gloam::Ref<gloam::AudioSource>> audioC;  ///< the target's sources and its children's
    gloam::Ref<gloam::AudioSource> audioS;               ///< the target's own source
    gloam::Ref<gloam::Transform> bot;                    ///< the model child
    bool canMesure = false;
    bool cancheck = false;
    std::int32_t chosenChase = 0;
    std::int32_t chosenDie = 0;
    std::int32_t chosenHit = 0;
    std::int32_t chosenMelee = 0;
    std::int32_t chosenWander = 0;
    float comHealth = 0.0f;
    gloam::Ref<gloam::SceneObject> companionGo;          ///< the second target engaged
    gloam::Vec3 dPositionn{0.0f};                        ///< the defender that last struck this AI
    float dist = 0.0f;
    float dist2 = 0.0f;
    std::vector<gloam::Ref<AdvancedAiEnemy>> enemies;    ///< found at the last alert
    bool finishedscanning = false;
    general generalParameters;
    bool goCompanion = false;
    bool gosearch = false;
    std::vector<gloam::Ref<HearAspect>> heard;           ///< noise makers present at set-up
    gloam::Ref<gloam::SceneObject> hitfx;
    gloam::Vec3 inplacelocation{0.0f};
    intelMode intelligenceMode = intelMode::Stupid;
    bool isAi = false;
    bool isDead = false;
    bool isDetected = true;
    bool isExited = true;
    bool isHit = false;
    bool isIdle = false;
    bool isaware = false;
    bool isreloading = false;
    bool isretreat = false;
    gloam::Vec3 lastTargetPos{0.0f};
    gloam::Vec3 latestPos{0.0f};
    gloam::Ref<gloam::SceneObject> latestWp;
    layergroup layers;
    gloam::Color linesColor{0.0f, 1.0f, 0.0f, 1.0f};     ///< editor-only waypoint lines
    bool mainTarget = true;                              ///< hunting the player, not a second target
    meleeA meleeAttack;
    bool meleeAttacksSwitch = true;
    gloam::Ref<gloam::NavAgent> nav;
    navmov navigationRanges;
    patmode oldpatmode = patmode::In_Place;
    bool oneTimeAlerted = false;
    bool oneTimeArrival = false;
    bool onetimecheck = true;
    bool onetimeretreat = false;
    gloam::Ref<gloam::Collider> other;                   ///< the collider the trigger relay last reported
    gloam::NavPath path;                                 ///< scratch path for reachability tests
    patmode patrolMode = patmode::In_Place;
    bool played = false;
    bool playedJump = false;
    std::string previous;
    gloam::Ref<gloam::SceneObject> pro;
    gloam::Ref<gloam::Transform> projectileOrigin;
    gloam::Ref<gloam::SceneObject> projfx;
    gloam::Vec3 rPosition{0.0f};
    bool randomizePath = false;
    rangedA rangedAttack;
    bool rangedAttacksSwitch = true;
    std::int32_t reloadCount = 0;
    bool rotateUpdate = false;
    bool rotateUpdateFromDefender = false;
    float shootrange = 0.0f;                             ///< drawn once at set-up
    bool showHide = true;
    soundgroup sounds;
    soundpara soundsVolume;
    bool startSwitch = true;
    gloam::Ref<gloam::SceneObject> triggerChil;          ///< the "TriggerSphere" child
    bool wanderingSwitch = true;
    std::vector<gloam::Ref<gloam::SceneObject>> wayPoints{gloam::Ref<gloam::SceneObject>{}};
    std::int32_t waypointCount = 0;
    bool waypointSwitch = true;
    std::string waypointsGroup = "WP_Group1";
    std::vector<gloam::Ref<gloam::Transform>> wptransforms;

    void Describe(gloam::Schema& s) override;
    // The set-up of eighteen steps (advanced_ai_enemy_setup.cpp).
    void OnStart() override;
    // The per-frame step (advanced_ai_enemy_frame.cpp).
    void OnFrame() override;

    // Called by the trigger-sphere relay after it has stored the collider in `other`. Virtual, as
    // the alerts: the aggressive NPC has its own neutral mode and alerts.
    virtual void TriggerStay();
    virtual void TriggerExit();
    // Called directly by other hostile AIs. An aggressive NPC found by an alert (in `aggressives`)
    // is an AdvancedAiEnemy too: alert it through these, not by message.
    virtual void AlertOnSight();
    virtual void AlertOnHit(gloam::Transform& hitenemy);

    // Reached by message name.
    void GotHit(float healthAmount);
    void Damage(float hp);
    void GotHitFromDefender(float healthAmount);
    void GetPosition(gloam::Vec3 dPosition);
    void GoDeath();

    // Internal operations.
    void GoIdle();
    void GoChase();
    void GoSearch();
    void UnawareMode();
    void Wandering();
    void PatrolWayPoint();
    void Hearing();
    void GoWanderAnim();
    void GoRetreat();
    void RetreatAnim();
    void GoMelee();
    void GoRanged();
    void GoRagdoll();
    void GoRagdollDirect();
    void HitParticleEffect();
    void AlertOtherEnemies();

    // Routines, started and stopped by name.
    gloam::Routine IdleInWandering();
    gloam::Routine MeleeDelay();
    gloam::Routine RangedDelay();
    gloam::Routine Reload();
    gloam::Routine ScanArea();

    // The target transform (generalParameters.mainTarget), nullptr when there is none.
    gloam::Transform* Target() const;
    // The agent is crossing a jump link.
    bool OnLink() const;
    bool IsHit() const { return isHit; }
    // Entry `index` of `list` exists and is playing on the model's clip player.
    bool CurrentClipPlaying(const std::vector<std::string>& list, std::int32_t index) const;
    // The situation name the trace shows ("Dormant", "Patrolling", "Pursuing"...), from the flags.
    std::string_view Situation() const;
    // Remembers why the situation is about to change ("saw", "heard", "lost"...); the next
    // RecordSituation writes it with the change.
    void NoteCause(std::string_view cause) { cause_ = cause; }
    // Derives the situation and, when it changed and the trace is on, records the change.
    void RecordSituation();

    // The aggressive NPC (AdvancedAiNpcAggressive, a subclass in its own files) shares this code;
    // where it differs, the shared code asks IsAggressiveNpc(). isNpc is its neutral mode and stays
    // false for the hostile AI.
    bool IsAggressiveNpc() const { return aggressiveNpc_; }
    bool isNpc = false;
    // Fills `enemies` with every hostile AI of the scene (the aggressive NPCs excluded) and
    // `aggressives` with every aggressive NPC, as each alert does before it alerts anyone.
    void CollectAlertees();

    // The model's clip player, the AI's own audio source, cached at set-up (empty before).
    gloam::ClipPlayer* Clips() const;
    gloam::AudioSource* Audio() const;
    gloam::NavAgent* Agent() const;

protected:
    // Protected rather than private: the aggressive NPC calls the same steps in its own order.
    bool aggressiveNpc_ = false;  ///< set by the AdvancedAiNpcAggressive constructor

    // Set-up steps (advanced_ai_enemy_setup.cpp).
    void FindChildren();
    void FindTarget();
    void BuildTriggerSphere();
    void SetUpClips();
    void SetUpAgent();
    void SetUpHearing();
    void WarnAboutLayers();
    void ReadWaypoints();

    // Shared turning and facing (Part of the pursuit file).
    bool FacingWithin20(gloam::Vec3 point) const;
    void SmoothFaceToward(gloam::Vec3 point);
    void LevelRotation();
    // Destroys the muzzle effect when it exists and carries no particle system.
    void DestroyIdleMuzzleEffect();
    // rangedAttacksSwitch := true and the muzzle effect cleaned up.
    void CleanUpRangedAttack();

    // Sight and pursuit (ai-sight).
    void SightReaction();
    void AlertOnSightOfTarget();
    void AttackDecision(gloam::Transform& quarry, std::int32_t rayMask, bool reloadGuard);
    void RefreshDestination(gloam::Transform& quarry);
    void Chase(bool stopRangedDelay);
    void Shoot();
    void CloseIn(gloam::Transform& quarry, std::int32_t rayMask);
    void MeleeReachTest(std::int32_t rayMask);
    void SecondTargetScan();
    void SecondTargetEngagement();
    void SecondTargetHealth();
    bool SecondTargetInvalid() const;
    void Disengage();
    bool BlowHeld() const;
    SightTest sight_;  ///< the sight sphere's scratch list, kept so that a query allocates nothing

    // Per-frame steps (ai-patrol).
    void TurnTowardTarget();
    void CrossLink();
    void ArrivalAtPatrolPoint();
    void PathHealth();
    void ReturnHomeAfterScan();
    void LostTargetOutsideRange();

    // Per-frame steps of the hit reactions, retreat and death (issue 16).
    void RetreatStart();
    void CorpseRemoval();
    void EndOfHitReaction();
    void TurnTowardDefender();
    void DeathByNegativeHealth();
    void CleanUpEffects();
    void RetreatArrival();
    void EndOfArrivalClip();

    // --- Helpers added by the attacks and retreat (advanced_ai_enemy_attacks.cpp, _retreat.cpp).
    // The set-up's warnings about the attacks' authored data (called last in the set-up).
    void WarnAboutAttacks();
    gloam::Transform* Quarry() const;
    float MeleeDamage(std::int32_t index) const;
    gloam::Ref<gloam::AudioClip> MeleeSound(std::int32_t index) const;
    void StrikeQuarry(float amount, bool inReach, bool withoutClips);
    bool QuarryWithinReach() const;
    void LeaveActivityRange(bool idleNow);
    void PlayDetectionSound();
    void FireProjectile();
    gloam::Vec3 PickRetreatPoint();
    void SetPerceiving(bool on);
    // The sighting's alert of the neighbours without its once-per-awareness guard (_sight.cpp).
    void AlertNeighboursOfTarget();

    // --- Helpers added by the hit reactions, alerts and death (_messages.cpp, _hits.cpp, _death.cpp).
    // Health taken, the got-hit clip, and death at once when exactly nothing is left.
    void TakeHit(float healthAmount);
    // The aggressive NPC's alerts after a hit and the end of its hit reaction.
    void AlertOthersAfterHit();
    void EndAggressiveHitReaction();
    // At the end of a hit reaction: a retreating AI sets off again toward its retreat point.
    void ResumeRetreat();
    // The ground straight below the AI within a metre (default ray layers): false when there is none.
    bool GroundBelow(gloam::Vec3& point, gloam::Vec3& normal) const;
    float HalfAgentHeight() const;  ///< 0 without an agent
    void SendDeathMessages();
    void BecomeCorpse();
    void SpawnDeathRemains();
    // The per-frame step of a dead AI (advanced_ai_enemy_frame.cpp).
    void CorpseFrame();

    // --- Helpers added by the ragdoll death (advanced_ai_enemy_ragdoll.cpp).
    // A copy of ragdollPrefab at the AI's pose and scale; nullptr without one.
    gloam::SceneObject* SpawnRagdoll();
    // A DestroyRagdoll with disappearDelay when the AI disappears on death; the AI's object destroyed.
    void FinishRagdoll(gloam::SceneObject& ragdoll);

    // --- Helpers added by the aggressive NPC (advanced_ai_npc_aggressive*.cpp, and its points of
    // difference in the shared files).
    // Step 6 of the unaware step: the patrol by patrolMode (the neutral NPC runs only this).
    void UnawarePatrol();
    // The aggressive NPC's hearing, neutral or hostile (advanced_ai_npc_aggressive_mode.cpp).
    void NpcHearing();
    // Heard something at `at`: head there to search, with the heard-something sound.
    void HeardAt(gloam::Vec3 at);
    // The aggressive NPC's alert of its neighbours, on sight and at the end of a retreat: alertSfx
    // once at AlertVolume unless `played` (when either list found someone), then AlertOnSight to
    // every hostile AI and every other aggressive NPC within alertDistance.
    void NpcAlertNeighbours();

    gloam::Ref<gloam::ClipPlayer> clips_;
    gloam::Ref<gloam::AudioSource> audio_;
    std::string_view situation_;  ///< empty before set-up, so the set-up records the first situation
    std::string_view cause_ = "set-up";
};
