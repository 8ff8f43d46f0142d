// The aggressive NPC's defaults and its description: the hostile AI's values under this creature's
// own field and group names, in its own declaration order.
#include "game/ai/hostile/advanced_ai_npc_aggressive.h"

#include "engine/animation/clip_player.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/colliders.h"
#include "game/ai/hostile/perception_markers.h"

// Runs after the AdvancedAiEnemy constructor and the view members' initializers, so these
// assignments replace the shared defaults before a description is applied. The views already refer
// to the base groups by then, and Describe therefore shows the values set here.
AdvancedAiNpcAggressive::AdvancedAiNpcAggressive() {
    aggressiveNpc_ = true;
    // Starts the creature neutral: TriggerStay takes the patrol-and-listen branch and Situation
    // reports Neutral, unless it is dead, until AlertOnSight or AlertOnHit clears the flag.
    isNpc = true;
    // NpcHearing also hands this distance to the noise test, so a change affects more than patrol
    // arrival.
    navigationRanges.arrivalDistance = 1.0f;
    rangedAttack.projectileDestroyDelay = 2.0f;
}

// g is a reference to the base's group, so whatever the schema writes under these keys lands
// directly in the values the shared hostile code reads. The view must not outlive its component;
// the deleted copy operations keep one creature's views from referring to another's groups.
void AdvancedAiNpcAggressive::animparamo::Describe(gloam::Schema& s) {
    s.Field("chaseBlendingTime", g.chaseBlendingTime);
    s.Field("chasingAnimSpeed", g.chasingAnimSpeed);
    s.Field("deathAnimSpeed", g.deathAnimSpeed);
    s.Field("deathBlendingTime", g.deathBlendingTime);
    s.Field("gotHitAnimSpeed", g.gotHitAnimSpeed);
    s.Field("hitBlendingTime", g.hitBlendingTime);
    s.Field("idleAnimSpeed", g.idleAnimSpeed);
    s.Field("idleBlendingTime", g.idleBlendingTime);
    s.Field("jumpBlendTime", g.jumpBlendTime);
    s.Field("meleeAnimSpeed", g.meleeAnimSpeed);
    s.Field("meleeBlendingTime", g.meleeBlendingTime);
    s.Field("rangedAnimSpeed", g.rangedAnimSpeed);
    s.Field("rangedBlendingTime", g.rangedBlendingTime);
    s.Field("reloadAnimSpeed", g.reloadAnimSpeed);
    s.Field("reloadBlendingTime", g.reloadBlendingTime);
    s.Field("retreatAnimSpeed", g.retreatAnimSpeed);
    s.Field("retreatArrivalBlend", g.retreatArrivalBlend);
    s.Field("retreatArrivalSpeed", g.retreatArrivalSpeed);
    s.Field("retreatBlendingTime", g.retreatBlendingTime);
    s.Field("wanderBlendingTime", g.wanderBlendingTime);
    // The key and the member differ here: the string is this creature's name for the value, while
    // the shared code reads wanderAnimSpeed. Renaming one does not require renaming the other.
    s.Field("wanderingAnimSpeed", g.wanderAnimSpeed);
    s.Field("woundedAnimSpeed", g.woundedAnimSpeed);
    s.Field("woundedBlendingTime", g.woundedBlendingTime);
}

// Every volume carries the bounds 0 to 1; _maxDistance is the one entry without bounds.
void AdvancedAiNpcAggressive::soundvol::Describe(gloam::Schema& s) {
    s.Field("AlertVolume", g.alertVolume, 0.0f, 1.0f);
    s.Field("_maxDistance", g._maxDistance);
    s.Field("chaseVolume", g.chaseVolume, 0.0f, 1.0f);
    s.Field("detectionVolume", g.detectionVolume, 0.0f, 1.0f);
    s.Field("dieVolume", g.dieVolume, 0.0f, 1.0f);
    s.Field("gotHitVolume", g.gotHitVolume, 0.0f, 1.0f);
    s.Field("heardSomethingVolume", g.heardSomethingVolume, 0.0f, 1.0f);
    s.Field("idleVolume", g.idleVolume, 0.0f, 1.0f);
    s.Field("jumpVolume", g.jumpVolume, 0.0f, 1.0f);
    s.Field("meleeAttackVolume", g.meleeAttackVolume, 0.0f, 1.0f);
    s.Field("rangedAttackVolume", g.rangedAttackVolume, 0.0f, 1.0f);
    s.Field("reloadVolume", g.reloadVolume, 0.0f, 1.0f);
    s.Field("retreatVolume", g.retreatVolume, 0.0f, 1.0f);
    s.Field("scanAreaVolume", g.scanAreaVolume, 0.0f, 1.0f);
    s.Field("wanderingVolume", g.wanderingVolume, 0.0f, 1.0f);
    s.Field("woundedVolume", g.woundedVolume, 0.0f, 1.0f);
}

// No second targets: the hostile AI's secondTargets mask stays empty for this creature.
void AdvancedAiNpcAggressive::laye::Describe(gloam::Schema& s) {
    // TriggerStay builds the mask of its overlap query from this value. If the target's layer is
    // not in it, the query finds nothing and the hostile creature goes to UnawareMode even with
    // the target inside the sphere.
    s.Field("mainTarget", g.mainTarget);
    s.Field("viewObstruction", g.viewObstruction);
}

// The hostile AI's general group without the two death messages.
void AdvancedAiNpcAggressive::genpara::Describe(gloam::Schema& s) {
    s.Field("aiMass", g.aiMass);
    s.Field("aiPhysicsOnHit", g.aiPhysicsOnHit);
    s.Field("bloodDecalDead", g.bloodDecalDead);
    // Tested before oneTimeAlerted is set, so a sighting while this is off does not use up the one
    // alert of that awareness.
    s.Field("canAlert", g.canAlert);
    s.Field("canHear", g.canHear);
    s.Field("canRetreat", g.canRetreat);
    s.Field("deathEffect", g.deathEffect);
    s.Field("disappearDelay", g.disappearDelay);
    s.Field("disappearOnDeath", g.disappearOnDeath);
    s.Field("dropItemOffset", g.dropItemOffset);
    s.Field("dropItemOnDeath", g.dropItemOnDeath);
    // At zero or below, TriggerStay returns before sight, patrol or hearing, in neutral and
    // hostile mode alike.
    s.Field("healthPoints", g.healthPoints);
    s.Field("hitParticleFx", g.hitParticleFx);
    s.Field("multipleRetreats", g.multipleRetreats);
    s.Field("ragdollPlayDieAnim", g.ragdollPlayDieAnim);
    s.Field("ragdollPrefab", g.ragdollPrefab);
    s.Field("ragdollifyOnDeath", g.ragdollifyOnDeath);
    s.Field("replenishHealth", g.replenishHealth);
    s.Field("retreatAndStop", g.retreatAndStop);
    s.Field("retreatDestination", g.retreatDestination);
    s.Field("retreatHealthValue", g.retreatHealthValue);
    s.Field("scanAreaTime", g.scanAreaTime);
    // The layers group has the same key for its layer mask. The two do not clash because each
    // group is described under its own field.
    s.Field("mainTarget", g.mainTarget);
    s.Field("mainTargetTag", g.mainTargetTag);
}

void AdvancedAiNpcAggressive::rang::Describe(gloam::Schema& s) {
    s.Field("canReload", g.canReload);
    s.Field("damageMethodName", g.damageMethodName);
    s.Field("decalDestroyDelay", g.decalDestroyDelay);
    s.Field("dynamicRange", g.dynamicRange);
    s.Field("loopRangedAnimation", g.loopRangedAnimation);
    s.Field("projImpactFxDestTime", g.projImpactFxDestTime);
    s.Field("projectileDamage", g.projectileDamage);
    s.Field("projectileDecal", g.projectileDecal);
    s.Field("projectileDelay", g.projectileDelay);
    s.Field("projectileDestroyDelay", g.projectileDestroyDelay);
    s.Field("projectileFx", g.projectileFx);
    s.Field("projectileImpactFx", g.projectileImpactFx);
    s.Field("projectilePrefab", g.projectilePrefab);
    s.Field("projectileVelocity", g.projectileVelocity);
    s.Field("reloadInterval", g.reloadInterval);
    s.Field("shootInterval", g.shootInterval);
    s.Field("shootOnSight", g.shootOnSight);
    s.Field("shootRangeMin", g.shootRangeMin);
    s.Field("shootRangeMax", g.shootRangeMax);
    // The damage message's name is data, so the schema is told that the string held in this field
    // names a message taking a float. The first string repeats the field's key above and must
    // change with it.
    s.ReachesMessage({"damageMethodName", g.damageMethodName}, gloam::ArgKind::Float);
}

// Overrides the hostile AI's description without calling it, so a member added to AdvancedAiEnemy
// shows up for this creature only when it is listed here too. Groups whose names or order differ
// go through the view members; the others, such as animations and sounds, are passed directly.
void AdvancedAiNpcAggressive::Describe(gloam::Schema& s) {
    // Editor fields and, for dumps and tests, the run-time state, in this creature's declaration
    // order (the last nine come after the waypoint fields, unlike the hostile AI's).
    s.State("aggressives", aggressives);
    s.State("alerted", alerted);
    s.Field("animationParameters", animationParametersNames_);
    s.Field("animations", animations);
    s.Field("attackMode", attackMode);
    s.State("audioC", audioC);
    s.State("audioS", audioS);
    s.State("bot", bot);
    s.State("canMesure", canMesure);
    s.State("cancheck", cancheck);
    s.State("chosenChase", chosenChase);
    s.State("chosenDie", chosenDie);
    s.State("chosenHit", chosenHit);
    s.State("chosenMelee", chosenMelee);
    s.State("chosenWander", chosenWander);
    // Written in OnFrame and read by NpcHearing, which runs from the trigger step and so works
    // with the distance of the latest frame. The limit is inclusive: with hearingDistance 10, a
    // dist of 10 is still in range.
    s.State("dist", dist);
    // CollectAlertees clears and refills this list and aggressives before an alert. This one takes
    // only hostile AIs that are not aggressive NPCs; aggressives can include the creature itself,
    // which is why NpcAlertNeighbours skips this.
    s.State("enemies", enemies);
    s.State("fx", projfx);
    s.Field("generalParameters", generalParametersNames_);
    s.State("gosearch", gosearch);
    s.State("hitfx", hitfx);
    s.Field("intelligenceMode", intelligenceMode);
    s.State("isDead", isDead);
    s.State("isDetected", isDetected);
    // Left alone by the neutral TriggerStay. Once hostile, a trigger report of the target clears
    // it and LeaveActivityRange sets it.
    s.State("isExited", isExited);
    s.State("isHit", isHit);
    s.State("isIdle", isIdle);
    // AlertOnSight clears this before it looks up the target, so an alert turns the creature
    // hostile even when there is no target to head for.
    s.State("isNpc", isNpc);
    s.State("isretreat", isretreat);
    s.State("lastTargetPos", lastTargetPos);
    s.State("latestPos", latestPos);
    s.State("latestWp", latestWp);
    s.Field("layers", layersNames_);
    s.Field("linesColor", linesColor);
    s.Field("meleeAttack", meleeAttack);
    s.State("meleeAttacksSwitch", meleeAttacksSwitch);
    s.State("nav", nav);
    s.Field("navigationMovement", navigationRanges);
    s.State("oneTimeAlerted", oneTimeAlerted);
    s.State("oneTimeArrival", oneTimeArrival);
    s.State("onetimecheck", onetimecheck);
    s.State("onetimeretreat", onetimeretreat);
    // The collider of the current trigger report. TriggerStay and TriggerExit compare its
    // transform with the target's and return on null or on a mismatch.
    s.State("other", other);
    s.Field("patrolMode", patrolMode);
    s.State("played", played);
    s.State("playedJump", playedJump);
    s.State("previous", previous);
    s.State("pro", pro);
    s.State("projectileOrigin", projectileOrigin);
    s.State("rPosition", rPosition);
    s.Field("rangedAttack", rangedAttackNames_);
    s.State("reloadCount", reloadCount);
    s.State("rotateUpdate", rotateUpdate);
    s.State("showHide", showHide);
    s.Field("sounds", sounds);
    s.Field("soundsVolume", soundsVolumeNames_);
    s.State("startSwitch", startSwitch);
    s.State("triggerChil", triggerChil);
    // Reads inverted: false means a wander move is under way. Situation treats the AI as moving
    // when this or waypointSwitch is false, so an idle AI with both true is IdleInPlace, and with
    // either false it is Patrolling.
    s.State("wanderingSwitch", wanderingSwitch);
    s.State("wayPoints", wayPoints);
    // SightReaction resets this to 0 for other hostile AIs but not for this creature, which
    // resumes its patrol at the point it had reached.
    s.State("waypointCount", waypointCount);
    s.State("waypointSwitch", waypointSwitch);
    s.Field("waypointsGroup", waypointsGroup);
    s.State("wptransforms", wptransforms);
    s.State("finishedscanning", finishedscanning);
    s.State("inplacelocation", inplacelocation);
    // Compared with patrolMode after a scan: when finishedscanning is true, this is In_Place and
    // patrolMode is not, Situation reports GoingToPoint because the AI is walking home.
    s.State("oldpatmode", oldpatmode);
    s.State("isaware", isaware);
    s.Field("randomizePath", randomizePath);
    s.State("shootrange", shootrange);
    s.State("heard", heard);
    s.State("isreloading", isreloading);

    // Defenders and projectiles reach it through GotHit; it has no defender messages.
    s.Message("GotHit", &AdvancedAiEnemy::GotHit);
    s.Message("Damage", &AdvancedAiEnemy::Damage);
    s.Message("GoDeath", &AdvancedAiEnemy::GoDeath);

    // StopRoutine and IsRoutineRunning look routines up by these strings. A name changed only here
    // would leave SightReaction unable to stop the pause or the scan, and Situation unable to
    // report them.
    s.Routine("IdleInWandering", &AdvancedAiEnemy::IdleInWandering);
    s.Routine("MeleeDelay", &AdvancedAiEnemy::MeleeDelay);
    s.Routine("RangedDelay", &AdvancedAiEnemy::RangedDelay);
    s.Routine("Reload", &AdvancedAiEnemy::Reload);
    s.Routine("ScanArea", &AdvancedAiEnemy::ScanArea);
}
