// The hostile AI's description and its set-up before the first frame.
#include <string>

#include "engine/animation/clip_player.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/ai/hostile/perception_markers.h"

namespace {

// BuildTriggerSphere creates the sphere under this name and OnStart looks for leftovers by it, so
// both must keep using the one constant or a copied AI would end up with two spheres.
constexpr const char* kTriggerSphereName = "TriggerSphere";
constexpr const char* kProjectileOriginName = "_ProjectileOrigin";

// Freezes rotation on all three axes and the vertical position.
constexpr int kHitBodyConstraints = gloam::kFreezeRotation | gloam::kFreezePositionY;
// 116 is 64 + 32 + 16 + 4, four bits for three rotation axes and one position axis. The build
// stops here if the engine's flag values change that sum.
static_assert(kHitBodyConstraints == 116);

// Hands back the component already on the object, with the values it was given in the editor, and
// adds one only when there is none. Callers then overwrite just the settings they care about, and
// calling it twice does not add a second component.
template <class T>
T& Ensure(gloam::SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return *existing;
    return object.AddComponent<T>();
}

void SetClip(gloam::ClipPlayer& player, const std::string& name, gloam::WrapMode wrap, float speed) {
    AiClips::SetPlayback(&player, name, wrap, speed);
}

void SetClips(gloam::ClipPlayer& player, const std::vector<std::string>& names, gloam::WrapMode wrap, float speed) {
    for (const std::string& name : names) SetClip(player, name, wrap, speed);
}

// The aggressive NPC's last set-up step: idle whatever plays, with no check of a got-hit or ranged
// clip and no guard on isIdle.
void EnterIdleUnchecked(AdvancedAiEnemy& ai) {
    ai.isIdle = true;
    AiClips::CrossFadeRandom(ai.Clips(), ai.animations.idleAnim, ai.animationParameters.idleBlendingTime);
    gloam::AudioSource* audio = ai.Audio();
    // A sound is drawn only from a list that has entries; with an empty one the source is left as
    // it is.
    if (audio && !ai.sounds.idleSfx.empty())
        AiClips::PlayLooped(*audio, AiClips::RandomSound(ai.sounds.idleSfx), ai.soundsVolume.idleVolume);
}

}  // namespace

void AdvancedAiEnemy::Describe(gloam::Schema& s) {
    // Editor fields and, for dumps and tests, the run-time state, in declaration order.
    s.State("aggressives", aggressives);
    s.State("alerted", alerted);
    s.Field("animationParameters", animationParameters);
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
    s.State("comHealth", comHealth);
    s.State("companionGo", companionGo);
    s.State("dPositionn", dPositionn);
    s.State("dist", dist);
    s.State("dist2", dist2);
    s.State("enemies", enemies);
    s.State("finishedscanning", finishedscanning);
    s.Field("generalParameters", generalParameters);
    s.State("goCompanion", goCompanion);
    s.State("gosearch", gosearch);
    s.State("heard", heard);
    s.State("hitfx", hitfx);
    s.State("inplacelocation", inplacelocation);
    s.Field("intelligenceMode", intelligenceMode);
    s.State("isAi", isAi);
    s.State("isDead", isDead);
    s.State("isDetected", isDetected);
    s.State("isExited", isExited);
    s.State("isHit", isHit);
    s.State("isIdle", isIdle);
    s.State("isaware", isaware);
    s.State("isreloading", isreloading);
    s.State("isretreat", isretreat);
    s.State("lastTargetPos", lastTargetPos);
    s.State("latestPos", latestPos);
    s.State("latestWp", latestWp);
    s.Field("layers", layers);
    s.Field("linesColor", linesColor);
    s.State("mainTarget", mainTarget);
    s.Field("meleeAttack", meleeAttack);
    s.State("meleeAttacksSwitch", meleeAttacksSwitch);
    s.State("nav", nav);
    s.Field("navigationRanges", navigationRanges);
    s.State("oldpatmode", oldpatmode);
    s.State("oneTimeAlerted", oneTimeAlerted);
    s.State("oneTimeArrival", oneTimeArrival);
    s.State("onetimecheck", onetimecheck);
    s.State("onetimeretreat", onetimeretreat);
    s.State("other", other);
    s.Field("patrolMode", patrolMode);
    s.State("played", played);
    s.State("playedJump", playedJump);
    s.State("previous", previous);
    s.State("pro", pro);
    s.State("projectileOrigin", projectileOrigin);
    s.State("projfx", projfx);
    s.State("rPosition", rPosition);
    s.Field("randomizePath", randomizePath);
    s.Field("rangedAttack", rangedAttack);
    s.State("rangedAttacksSwitch", rangedAttacksSwitch);
    s.State("reloadCount", reloadCount);
    s.State("rotateUpdate", rotateUpdate);
    s.State("rotateUpdateFromDefender", rotateUpdateFromDefender);
    s.State("shootrange", shootrange);
    s.State("showHide", showHide);
    s.Field("sounds", sounds);
    s.Field("soundsVolume", soundsVolume);
    s.State("startSwitch", startSwitch);
    s.State("triggerChil", triggerChil);
    s.State("wanderingSwitch", wanderingSwitch);
    s.State("wayPoints", wayPoints);
    s.State("waypointCount", waypointCount);
    s.State("waypointSwitch", waypointSwitch);
    s.Field("waypointsGroup", waypointsGroup);
    s.State("wptransforms", wptransforms);

    s.Message("GotHit", &AdvancedAiEnemy::GotHit);
    s.Message("Damage", &AdvancedAiEnemy::Damage);
    s.Message("GotHitFromDefender", &AdvancedAiEnemy::GotHitFromDefender);
    s.Message("GetPosition", &AdvancedAiEnemy::GetPosition);
    s.Message("GoDeath", &AdvancedAiEnemy::GoDeath);

    // StartRoutine and StopRoutine refer to routines by these strings, as in
    // StartRoutine("ScanArea") and StopRoutine("MeleeDelay"). The compiler does not compare them,
    // so a string changed here must be changed in those calls too.
    s.Routine("IdleInWandering", &AdvancedAiEnemy::IdleInWandering);
    s.Routine("MeleeDelay", &AdvancedAiEnemy::MeleeDelay);
    s.Routine("RangedDelay", &AdvancedAiEnemy::RangedDelay);
    s.Routine("Reload", &AdvancedAiEnemy::Reload);
    s.Routine("ScanArea", &AdvancedAiEnemy::ScanArea);
}

// The steps depend on each other: the children give the model whose clips are set up, the target
// is needed for hearing and the layer warnings, and the agent must exist before it is configured.
// Idling comes after all of these because it already plays clips and sounds.
void AdvancedAiEnemy::OnStart() {
    gloam::SceneObject& self = Owner();
    // A copied AI carries the sphere of its original: it goes before the children are read, so that
    // it is never taken for the model or the origin, and stops reporting at once.
    while (gloam::Transform* old = GetTransform().Find(kTriggerSphereName)) {
        old->Owner().SetActive(false);
        // Detaching is what lets the loop end: Find no longer meets this sphere among the
        // children, whenever its destruction takes effect.
        old->SetParent(nullptr);
        gloam::Destroy(old->Owner());
    }
    // Must run before BuildTriggerSphere adds a child of its own. On an AI with only a model, the
    // new sphere would otherwise be child 1 and be taken for the projectile origin.
    FindChildren();
    FindTarget();
    // The aggressive NPC adds its audio source after the trigger sphere and the agent.
    if (!IsAggressiveNpc()) audio_ = Ensure<gloam::AudioSource>(self);
    BuildTriggerSphere();
    nav = Ensure<gloam::NavAgent>(self);
    if (IsAggressiveNpc()) audio_ = Ensure<gloam::AudioSource>(self);
    // The two conditional lines above test opposite cases, so exactly one of them has filled
    // audio_ by now.
    gloam::AudioSource& audio = *audio_;
    audio.maxDistance = soundsVolume._maxDistance;
    audio.rolloffMode = gloam::RolloffMode::Linear;
    // With rotation and height frozen, a hit can only push the body horizontally; the drag slows
    // it down again, and a larger aiMass makes the same push move it less.
    if (generalParameters.aiPhysicsOnHit) {
        gloam::PhysicsBody& body = Ensure<gloam::PhysicsBody>(self);
        body.constraints = kHitBodyConstraints;
        body.drag = 2.0f;
        body.mass = generalParameters.aiMass;
    }
    SetUpClips();
    SetUpAgent();
    if (generalParameters.canHear) SetUpHearing();
    WarnAboutLayers();
    if (patrolMode == patmode::Waypoints) ReadWaypoints();
    // The home that ReturnHomeAfterScan compares with the agent's destination. That test allows a
    // squared distance below 1e-10, about 0.00001 units, so the agent has to be sent to this
    // stored point and not to one merely near it.
    if (patrolMode == patmode::In_Place) inplacelocation = GetTransform().Position();
    // Keeps the configured mode, because GoSearch switches patrolMode to Dynamic_Wandering for a
    // scan. ReturnHomeAfterScan reads this copy to know whether the AI belongs in place.
    oldpatmode = patrolMode;
    // Drawn once here, so AIs with equal settings open fire at different distances. With limits 8
    // and 12 and a draw of 10, AttackDecision chases at a remaining path of 11 and shoots at 10,
    // unless shootOnSight is set.
    shootrange = gloam::Random::Range(rangedAttack.shootRangeMin, rangedAttack.shootRangeMax);
    heard.clear();
    for (HearAspect* source : gloam::FindObjectsOfType<HearAspect>()) heard.emplace_back(source);
    NoteCause("set-up");
    if (IsAggressiveNpc()) EnterIdleUnchecked(*this);
    else GoIdle();
    RecordSituation();
    WarnAboutAttacks();
}

// The model is child 0 and the projectile origin child 1, unless the first is the origin.
void AdvancedAiEnemy::FindChildren() {
    const gloam::Transform& t = GetTransform();
    if (t.ChildCount() < 2)
        gloam::Log::Warning("An AI needs a model child and a \"_ProjectileOrigin\" child: " + Owner().Name());
    bot = t.ChildCount() > 0 ? t.Child(0) : nullptr;
    projectileOrigin = t.ChildCount() > 1 ? t.Child(1) : nullptr;
    // Only the first child's name is tested. Children "_ProjectileOrigin", "Model" are swapped
    // into place, and a lone "_ProjectileOrigin" leaves bot null. A second child under any other
    // name still serves as the origin.
    if (bot && bot->Owner().Name() == kProjectileOriginName) std::swap(bot, projectileOrigin);
}

// A target assigned in the editor wins over the tag. When neither gives one, the AI is warned
// about and its set-up goes on without a target.
void AdvancedAiEnemy::FindTarget() {
    if (!generalParameters.mainTarget) {
        gloam::SceneObject* tagged = gloam::SceneObject::FindWithTag(generalParameters.mainTargetTag);
        if (!tagged) {
            gloam::Log::Warning("You forgot to assign a target transform to your AI: " + Owner().Name());
            return;
        }
        generalParameters.mainTarget = tagged->GetTransform();
    }
    // Runs for an assigned target as well as a tagged one; several AIs hunting the same target
    // share one Detectable.
    Ensure<Detectable>(generalParameters.mainTarget->Owner());
}

// The activity range: a kinematic sphere trigger that rays pass through, relaying to this AI. It is
// built inactive and switched on once complete, so its body is made kinematic from the start.
void AdvancedAiEnemy::BuildTriggerSphere() {
    gloam::SceneObject& sphere = GetWorld().CreateObject(kTriggerSphereName, &GetTransform());
    sphere.SetActive(false);
    sphere.GetTransform().SetLocalPosition(gloam::Vec3(0.0f));
    sphere.GetTransform().SetLocalRotation(gloam::kIdentity);
    sphere.SetLayer(gloam::LayerMask::NameToLayer("Ignore Raycast"));
    sphere.AddComponent<gloam::PhysicsBody>().isKinematic = true;
    auto& collider = sphere.AddComponent<gloam::SphereCollider>();
    // RetreatArrival measures the target's distance against this same goIdleRadius to make up for
    // leave reports missed while the sphere was off, so the two must stay in agreement.
    collider.radius = navigationRanges.goIdleRadius;
    collider.isTrigger = true;
    sphere.AddComponent<IdleSphere>();
    sphere.SetActive(true);
    // SetPerceiving reaches the sphere's collider through this reference to switch it off for a
    // retreat and on again at arrival.
    triggerChil = sphere;
}

// Wrap modes and speeds are set on the clip player's state of each named clip; the jump clip's
// speed follows the link being crossed.
void AdvancedAiEnemy::SetUpClips() {
    // The clip player is looked for on the model child, not on the AI's own object. Without a
    // model or a player on it, clips_ is null and no clip is configured.
    clips_ = bot ? bot->Owner().GetComponent<gloam::ClipPlayer>() : nullptr;
    gloam::ClipPlayer* player = clips_.Get();
    if (!player) return;
    const animgroup& a = animations;
    const animpara& p = animationParameters;
    using gloam::WrapMode;
    // The settings belong to the clip's state, not to its list, so a clip named in two lists keeps
    // those of the later call: one shared by idling and wandering runs at wanderAnimSpeed.
    SetClips(*player, a.idleAnim, WrapMode::Loop, p.idleAnimSpeed);
    SetClips(*player, a.gotHitAnim, WrapMode::Once, p.gotHitAnimSpeed);
    SetClips(*player, a.meleeAttackAnim, WrapMode::Once, p.meleeAnimSpeed);
    SetClip(*player, a.rangedAttackAnim, rangedAttack.loopRangedAnimation ? WrapMode::Loop : WrapMode::Once,
            p.rangedAnimSpeed);
    SetClips(*player, a.deathAnim, WrapMode::Once, p.deathAnimSpeed);
    SetClips(*player, a.chasingAnim, WrapMode::Loop, p.chasingAnimSpeed);
    SetClips(*player, a.wanderingAnim, WrapMode::Loop, p.wanderAnimSpeed);
    SetClip(*player, a.reloadAnim, WrapMode::Once, p.reloadAnimSpeed);
    SetClip(*player, a.retreatAnim, WrapMode::Loop, p.retreatAnimSpeed);
    // Once matters here: EndOfArrivalClip waits until this clip no longer plays before it goes
    // idle, and a looping clip would hold the AI in its arrival pose.
    SetClip(*player, a.retreatArrivalAnim, WrapMode::Once, p.retreatArrivalSpeed);
    // RetreatArrival can make this the only idle clip and sets no playback there, so it needs its
    // loop and speed from here.
    SetClip(*player, a.woundedIdle, WrapMode::Loop, p.woundedAnimSpeed);
}

void AdvancedAiEnemy::SetUpAgent() {
    gloam::NavAgent& agent = *nav;
    agent.speed = navigationRanges.patrolSpeed;
    agent.angularSpeed = navigationRanges.rotationSpeed;
    // SecondTargetScan replaces this with 1.5 while a second target is engaged, and Disengage puts
    // arrivalDistance back.
    agent.stoppingDistance = navigationRanges.arrivalDistance;
    agent.acceleration = navigationRanges.acceleration;
}

void AdvancedAiEnemy::SetUpHearing() {
    const gloam::Transform* target = Target();
    if (!target) return;
    // audioS is the source on the target's own object and may be null; audioC gathers those found
    // through its hierarchy.
    audioS = target->Owner().GetComponent<gloam::AudioSource>();
    audioC.clear();
    for (gloam::AudioSource* source : target->Owner().GetComponentsInChildren<gloam::AudioSource>())
        audioC.emplace_back(source);
}

void AdvancedAiEnemy::WarnAboutLayers() {
    const std::string& name = Owner().Name();
    // The aggressive NPC is warned about a missing target layer even without a target; the others
    // only with one, since their message names it. A mask of 0 selects no layer, and set-up
    // continues either way.
    if (IsAggressiveNpc()) {
        if (layers.viewObstruction == 0)
            gloam::Log::Warning("You did not assign view's obstruction layer to AI: )" + name);
        if (layers.mainTarget == 0) gloam::Log::Warning("You did not assign the target's unique layer for AI: " + name);
        return;
    }
    if (layers.mainTarget == 0 && Target())
        gloam::Log::Warning("You did not assign a unique layer for the target: " + Target()->Owner().Name() +
                            ", in AI: " + name);
    if (layers.viewObstruction == 0)
        gloam::Log::Warning("You did not assign the view's obstruction layer for AI: " + name);
}

// The waypoints are the children of the object named waypointsGroup, in child order; without it
// the list stays empty and waypoint patrol is skipped.
void AdvancedAiEnemy::ReadWaypoints() {
    // Emptied first, so that old entries neither precede the new points nor survive when the group
    // is not found.
    wptransforms.clear();
    const gloam::SceneObject* group = gloam::SceneObject::Find(waypointsGroup);
    if (!group) return;
    for (gloam::Transform* child : group->GetTransform().Children()) wptransforms.emplace_back(child);
}
