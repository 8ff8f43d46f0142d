/*
 * Publishes the hostile AI's enums and tunable parameter groups to the engine's schema under fixed
 * text names. Each enum gets a table pairing a name with its value, and each group's Describe
 * hands the schema a name together with the member itself. Some groups also declare what their
 * strings lead to: clip names, or messages sent by name. The groups hold the same members that the
 * hit, message and patrol code reads while the AI runs, so a value set through them changes
 * behaviour there. The quoted names are separate from the identifiers, and renaming a member
 * leaves its text name as it was.
 */
#include "game/ai/hostile/advanced_ai_enemy.h"

#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/transform.h"

// The unnamed parameter only selects the overload by enum type; its value is never read.
std::span<const gloam::EnumMember> EnumMembers(AdvancedAiEnemy::attackM) {
    using E = AdvancedAiEnemy::attackM;
    // Static storage is required here: the returned span only points at the array, and a plain
    // local would be gone once the function returns.
    static constexpr gloam::EnumMember members[] = {{"Melee", E::Melee}, {"Ranged", E::Ranged}, {"Melee_Ranged", E::Melee_Ranged}};
    return members;
}

// The choice shows most after a hit: a Stupid AI turns toward its target, while a Smart one goes
// to the last target position and searches. Only a Smart AI reaches the search branches of
// UnawareMode.
std::span<const gloam::EnumMember> EnumMembers(AdvancedAiEnemy::intelMode) {
    using E = AdvancedAiEnemy::intelMode;
    static constexpr gloam::EnumMember members[] = {{"Stupid", E::Stupid}, {"Smart", E::Smart}};
    return members;
}

// UnawarePatrol switches on these values: In_Place idles, Waypoints walks the waypoint list and
// Dynamic_Wandering draws random points. A new mode needs an entry here and a case there, or the
// AI does nothing while unaware.
std::span<const gloam::EnumMember> EnumMembers(AdvancedAiEnemy::patmode) {
    using E = AdvancedAiEnemy::patmode;
    static constexpr gloam::EnumMember members[] = {
        {"In_Place", E::In_Place}, {"Dynamic_Wandering", E::Dynamic_Wandering}, {"Waypoints", E::Waypoints}};
    return members;
}

// Each clip member appears twice, once as a field and once as a clip reference. A clip added to
// the group needs both lines.
void AdvancedAiEnemy::animgroup::Describe(gloam::Schema& s) {
    s.Field("chasingAnim", chasingAnim);
    s.Field("deathAnim", deathAnim);
    // May be left empty. The reaction then has no clip to wait for and ends at the next per-frame
    // check, except that an AI other than the aggressive NPC holds it while companionGo is set.
    s.Field("gotHitAnim", gotHitAnim);
    s.Field("idleAnim", idleAnim);
    s.Field("jumpAnim", jumpAnim);
    s.Field("meleeAttackAnim", meleeAttackAnim);
    s.Field("rangedAttackAnim", rangedAttackAnim);
    s.Field("reloadAnim", reloadAnim);
    s.Field("retreatAnim", retreatAnim);
    s.Field("retreatArrivalAnim", retreatArrivalAnim);
    s.Field("wanderingAnim", wanderingAnim);
    s.Field("woundedIdle", woundedIdle);
    // Every clip named here is one of the model's clip player.
    s.ReachesClip({"chasingAnim", chasingAnim});
    s.ReachesClip({"deathAnim", deathAnim});
    s.ReachesClip({"gotHitAnim", gotHitAnim});
    s.ReachesClip({"idleAnim", idleAnim});
    s.ReachesClip({"jumpAnim", jumpAnim});
    s.ReachesClip({"meleeAttackAnim", meleeAttackAnim});
    s.ReachesClip({"rangedAttackAnim", rangedAttackAnim});
    s.ReachesClip({"reloadAnim", reloadAnim});
    s.ReachesClip({"retreatAnim", retreatAnim});
    s.ReachesClip({"retreatArrivalAnim", retreatArrivalAnim});
    s.ReachesClip({"wanderingAnim", wanderingAnim});
    s.ReachesClip({"woundedIdle", woundedIdle});
}

void AdvancedAiEnemy::animpara::Describe(gloam::Schema& s) {
    s.Field("chaseBlendingTime", chaseBlendingTime);
    s.Field("chasingAnimSpeed", chasingAnimSpeed);
    s.Field("deathAnimSpeed", deathAnimSpeed);
    s.Field("deathBlendingTime", deathBlendingTime);
    s.Field("gotHitAnimSpeed", gotHitAnimSpeed);
    // Fade into the got-hit clip, passed by TakeHit on each hit that lands, the killing one
    // included.
    s.Field("hitBlendingTime", hitBlendingTime);
    s.Field("idleAnimSpeed", idleAnimSpeed);
    // Serves both GoIdle and the idle clip that GotHit queues behind the got-hit clip.
    s.Field("idleBlendingTime", idleBlendingTime);
    s.Field("jumpBlendTime", jumpBlendTime);
    s.Field("meleeAnimSpeed", meleeAnimSpeed);
    s.Field("meleeBlendingTime", meleeBlendingTime);
    s.Field("rangedAnimSpeed", rangedAnimSpeed);
    s.Field("rangedBlendingTime", rangedBlendingTime);
    s.Field("reloadAnimSpeed", reloadAnimSpeed);
    s.Field("reloadBlendingTime", reloadBlendingTime);
    s.Field("retreatAnimSpeed", retreatAnimSpeed);
    s.Field("retreatArrivalBlend", retreatArrivalBlend);
    s.Field("retreatArrivalSpeed", retreatArrivalSpeed);
    s.Field("retreatBlendingTime", retreatBlendingTime);
    s.Field("wanderAnimSpeed", wanderAnimSpeed);
    s.Field("wanderBlendingTime", wanderBlendingTime);
    s.Field("woundedAnimSpeed", woundedAnimSpeed);
    s.Field("woundedBlendingTime", woundedBlendingTime);
}

// Sounds are optional: the playing code tests each for null, or for an empty list, before using
// it.
void AdvancedAiEnemy::soundgroup::Describe(gloam::Schema& s) {
    s.Field("alertSfx", alertSfx);
    s.Field("chasingSfx", chasingSfx);
    s.Field("detectionSfx", detectionSfx);
    s.Field("dieSfx", dieSfx);
    s.Field("gotHitSfx", gotHitSfx);
    s.Field("heardSomethingSfx", heardSomethingSfx);
    // A list from which one sound is drawn at random. When it is empty, GoIdle only turns looping
    // off, so a sound under way plays out.
    s.Field("idleSfx", idleSfx);
    s.Field("jumpSfx", jumpSfx);
    s.Field("meleeAttackSfx", meleeAttackSfx);
    s.Field("projectileImpactSfx", projectileImpactSfx);
    s.Field("rangedAttackSfx", rangedAttackSfx);
    s.Field("reloadSfx", reloadSfx);
    s.Field("retreatSfx", retreatSfx);
    s.Field("scanAreaSfx", scanAreaSfx);
    s.Field("wanderingSfx", wanderingSfx);
    s.Field("woundedIdle", woundedIdle);
}

// The volumes are bounded to 0 through 1; _maxDistance is a distance and carries no bounds.
void AdvancedAiEnemy::soundpara::Describe(gloam::Schema& s) {
    s.Field("_maxDistance", _maxDistance);
    s.Field("alertVolume", alertVolume, 0.0f, 1.0f);
    s.Field("chaseVolume", chaseVolume, 0.0f, 1.0f);
    s.Field("detectionVolume", detectionVolume, 0.0f, 1.0f);
    s.Field("dieVolume", dieVolume, 0.0f, 1.0f);
    s.Field("gotHitVolume", gotHitVolume, 0.0f, 1.0f);
    s.Field("heardSomethingVolume", heardSomethingVolume, 0.0f, 1.0f);
    s.Field("idleVolume", idleVolume, 0.0f, 1.0f);
    s.Field("jumpVolume", jumpVolume, 0.0f, 1.0f);
    s.Field("meleeAttackVolume", meleeAttackVolume, 0.0f, 1.0f);
    s.Field("rangedAttackVolume", rangedAttackVolume, 0.0f, 1.0f);
    s.Field("reloadVolume", reloadVolume, 0.0f, 1.0f);
    s.Field("retreatVolume", retreatVolume, 0.0f, 1.0f);
    s.Field("scanAreaVolume", scanAreaVolume, 0.0f, 1.0f);
    s.Field("wanderingVolume", wanderingVolume, 0.0f, 1.0f);
    s.Field("woundedVolume", woundedVolume, 0.0f, 1.0f);
}

void AdvancedAiEnemy::layergroup::Describe(gloam::Schema& s) {
    s.Field("mainTarget", mainTarget);
    // A bit mask of layers: layer 9 is the bit 1 << 9, or 512. Besides naming what the AI attacks,
    // it filters AlertOtherEnemies, which skips any hostile AI whose layer bit is set here.
    s.Field("secondTargets", secondTargets);
    s.Field("viewObstruction", viewObstruction);
}

void AdvancedAiEnemy::navmov::Describe(gloam::Schema& s) {
    s.Field("acceleration", acceleration);
    // The limit is inclusive: with 15, an AI exactly 15 away is still alerted and one at 15.1 is
    // not.
    s.Field("alertDistance", alertDistance);
    s.Field("arrivalDistance", arrivalDistance);
    s.Field("chasingSpeed", chasingSpeed);
    s.Field("goIdleRadius", goIdleRadius);
    // Shares the 0 to 1 scale of the sound volumes, since Hearing passes it on as the least volume
    // to be heard.
    s.Field("hearVolumeMin", hearVolumeMin, 0.0f, 1.0f);
    s.Field("hearingDistance", hearingDistance);
    s.Field("jumpSpeed", jumpSpeed);
    s.Field("lookAtSpeed", lookAtSpeed);
    s.Field("lineOfSightHeight", lineOfSightHeight);
    s.Field("maxIdleInterval", maxIdleInterval);
    // Lower end of the random pause at a patrol point. If the pause comes out as 0,
    // IdleInWandering skips its own idle sound handling but still moves on to the next waypoint.
    s.Field("minIdleInterval", minIdleInterval);
    s.Field("patrolSpeed", patrolSpeed);
    s.Field("retreatMinDistance", retreatMinDistance);
    s.Field("retreatMaxDistance", retreatMaxDistance);
    s.Field("rotationSpeed", rotationSpeed);
    s.Field("viewSphereCenter", viewSphereCenter);
    s.Field("viewSphereRadius", viewSphereRadius);
    // Half the side of a square, not a circle's radius. With 10, draws of 0.5 and -1 give a point
    // 5 along x and -10 along z, and a corner lies about 14.1 away.
    s.Field("wanderingRadius", wanderingRadius);
}

void AdvancedAiEnemy::meleeA::Describe(gloam::Schema& s) {
    s.Field("attackIntervalMin", attackIntervalMin);
    s.Field("attackIntervalMax", attackIntervalMax);
    s.Field("damageAmount", damageAmount);
    s.Field("damageDelay", damageDelay);
    s.Field("damageMethodName", damageMethodName);
    s.Field("forceMeleeConclude", forceMeleeConclude);
    // The receiver is found by name and takes one float, the shape of this class's own
    // Damage(float).
    s.ReachesMessage({"damageMethodName", damageMethodName}, gloam::ArgKind::Float);
}

void AdvancedAiEnemy::rangedA::Describe(gloam::Schema& s) {
    s.Field("canReload", canReload);
    s.Field("damageMethodName", damageMethodName);
    s.Field("decalDestroyDelay", decalDestroyDelay);
    // When set, UnawareMode redraws shootOnSight with an even chance on every unaware step, so the
    // value given for shootOnSight does not last.
    s.Field("dynamicRange", dynamicRange);
    s.Field("loopRangedAnimation", loopRangedAnimation);
    s.Field("projImpactFxDestTime", projImpactFxDestTime);
    s.Field("projectileDamage", projectileDamage);
    s.Field("projectileDecal", projectileDecal);
    s.Field("projectileDelay", projectileDelay);
    s.Field("projectileDestroyDelay", projectileDestroyDelay);
    s.Field("projectileFx", projectileFx);
    s.Field("projectileImpactFx", projectileImpactFx);
    s.Field("projectilePrefab", projectilePrefab);
    s.Field("projectileVelocity", projectileVelocity);
    s.Field("reloadInterval", reloadInterval);
    s.Field("shootInterval", shootInterval);
    s.Field("shootOnSight", shootOnSight);
    s.Field("shootRangeMax", shootRangeMax);
    s.Field("shootRangeMin", shootRangeMin);
    s.ReachesMessage({"damageMethodName", damageMethodName}, gloam::ArgKind::Float);
}

void AdvancedAiEnemy::general::Describe(gloam::Schema& s) {
    s.Field("MessageAiOnDeath", MessageAiOnDeath);
    s.Field("MessageTargetOnDeath", MessageTargetOnDeath);
    s.Field("aiMass", aiMass);
    s.Field("aiPhysicsOnHit", aiPhysicsOnHit);
    s.Field("bloodDecalDead", bloodDecalDead);
    // Gates both alert routines at their first line, so clearing it silences the alert sound as
    // well as the call to other AIs.
    s.Field("canAlert", canAlert);
    // Consulted only after UnawarePatrol has run; a Smart AI that is already searching returns
    // earlier and does not listen.
    s.Field("canHear", canHear);
    s.Field("canRetreat", canRetreat);
    s.Field("deathEffect", deathEffect);
    s.Field("disappearDelay", disappearDelay);
    s.Field("disappearOnDeath", disappearOnDeath);
    s.Field("dropItemOffset", dropItemOffset);
    s.Field("dropItemOnDeath", dropItemOnDeath);
    // Both the starting health and the live counter, as TakeHit subtracts from this very member.
    // With 30 left, a hit of 30 gives 0 and calls GoDeath at once, while a hit of 40 gives -10 and
    // leaves the death to the per-frame check.
    s.Field("healthPoints", healthPoints);
    s.Field("hitParticleFx", hitParticleFx);
    s.Field("multipleRetreats", multipleRetreats);
    s.Field("ragdollPlayDieAnim", ragdollPlayDieAnim);
    s.Field("ragdollPrefab", ragdollPrefab);
    s.Field("ragdollifyOnDeath", ragdollifyOnDeath);
    s.Field("replenishHealth", replenishHealth);
    s.Field("retreatAndStop", retreatAndStop);
    s.Field("retreatDestination", retreatDestination);
    s.Field("retreatHealthValue", retreatHealthValue);
    s.Field("scanAreaTime", scanAreaTime);
    s.Field("mainTarget", mainTarget);
    s.Field("mainTargetTag", mainTargetTag);
    // The death messages are declared without an argument kind, unlike the damage messages, which
    // carry a float.
    s.ReachesMessage({"MessageAiOnDeath", MessageAiOnDeath});
    s.ReachesMessage({"MessageTargetOnDeath", MessageTargetOnDeath});
}
