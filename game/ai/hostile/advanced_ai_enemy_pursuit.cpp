// The hostile AI's pursuit: the choice between running, shooting and striking, the melee reach
// test, and the second targets (other creatures it attacks besides the player).
#include <array>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "game/ai/combat/sight_test.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

// The AI controllers a second target may carry, in the order their health is read. The hostile AI
// itself is tested by its own type; the others are reached by their registered type names.
constexpr std::array<std::string_view, 3> kOtherAiTypes{"AdvancedAiDefender", "AdvancedAiCompanion",
                                                        "AdvancedAiNpcPassive"};

gloam::Component* OtherAi(const gloam::SceneObject& object) {
    for (std::string_view type : kOtherAiTypes)
        if (gloam::Component* ai = object.GetComponentByTypeName(type)) return ai;
    return nullptr;
}

bool CarriesAi(const gloam::SceneObject& object) {
    return object.GetComponent<AdvancedAiEnemy>() || OtherAi(object);
}

// The health of the AI controller on `object` (its described generalParameters.healthPoints), tried
// defender, companion, passive NPC, hostile AI; false when it carries none.
bool AiHealth(const gloam::SceneObject& object, float& health) {
    if (gloam::Component* ai = OtherAi(object)) {
        gloam::FieldRef field{gloam::FieldKind::Bool, nullptr};
        if (!gloam::FindFieldByPath([ai](gloam::Schema& s) { ai->Describe(s); }, "generalParameters.healthPoints",
                                    field) ||
            field.kind != gloam::FieldKind::Float)
            return false;
        health = field.As<float>();
        return true;
    }
    if (const AdvancedAiEnemy* enemy = object.GetComponent<AdvancedAiEnemy>()) {
        health = enemy->generalParameters.healthPoints;
        return true;
    }
    return false;
}

}  // namespace

// The attack table of the three attack modes; `remaining` is the agent's path distance left.
void AdvancedAiEnemy::AttackDecision(gloam::Transform& quarry, std::int32_t rayMask, bool reloadGuard) {
    gloam::NavAgent& agent = *nav;
    const float remaining = agent.RemainingDistance();
    const float reach = navigationRanges.arrivalDistance;
    const bool reloading = reloadGuard && isreloading;
    switch (attackMode) {
    case attackM::Melee:
        if (remaining <= reach) {
            CloseIn(quarry, rayMask);
            return;
        }
        StopRoutine("MeleeDelay");
        meleeAttacksSwitch = true;
        if (BlowHeld()) return;
        if (!isHit) agent.Resume();
        GoChase();
        return;
    case attackM::Ranged:
        RefreshDestination(quarry);
        if (!rangedAttack.shootOnSight && remaining > shootrange) {
            if (reloading) return;
            Chase(true);
            return;
        }
        agent.Stop();
        LevelRotation();
        GoRanged();
        return;
    case attackM::Melee_Ranged:
        RefreshDestination(quarry);
        if (!rangedAttack.shootOnSight && remaining > shootrange) {
            if (reloading) return;
            StopAllRoutines();
            meleeAttacksSwitch = true;
            Chase(false);
        } else if (remaining <= reach) {
            StopRoutine("RangedDelay");
            CleanUpRangedAttack();
            CloseIn(quarry, rayMask);
        } else {
            Shoot();
        }
        return;
    }
}

// A blow under way that forceMeleeConclude lets finish.
bool AdvancedAiEnemy::BlowHeld() const {
    return meleeAttack.forceMeleeConclude && CurrentClipPlaying(animations.meleeAttackAnim, chosenMelee);
}

// The destination follows the quarry only while the AI has got-hit clips and is not reacting to a
// hit (an AI without them chases on the destination its sight or engagement set).
void AdvancedAiEnemy::RefreshDestination(gloam::Transform& quarry) {
    if (isHit || animations.gotHitAnim.empty() || CurrentClipPlaying(animations.gotHitAnim, chosenHit)) return;
    nav->SetDestination(quarry.Position());
}

void AdvancedAiEnemy::Chase(bool stopRangedDelay) {
    if (stopRangedDelay) StopRoutine("RangedDelay");
    CleanUpRangedAttack();
    if (!isHit) nav->Resume();
    GoChase();
}

void AdvancedAiEnemy::Shoot() {
    StopRoutine("MeleeDelay");
    meleeAttacksSwitch = true;
    if (BlowHeld()) return;
    nav->Stop();
    LevelRotation();
    GoRanged();
}

void AdvancedAiEnemy::CloseIn(gloam::Transform& quarry, std::int32_t rayMask) {
    nav->Stop();
    GetTransform().LookAt(quarry.Position());
    LevelRotation();
    MeleeReachTest(rayMask);
}

// Two rays ahead, arrivalDistance long, on the quarry's layers: from half the agent's height, then
// from the AI's origin (a short quarry under the first). Neither hits: the quarry is out of reach.
void AdvancedAiEnemy::MeleeReachTest(std::int32_t rayMask) {
    const gloam::Transform& t = GetTransform();
    const gloam::Vec3 origin = t.Position();
    const gloam::Vec3 forward = t.Forward();
    const float length = navigationRanges.arrivalDistance;
    const gloam::Vec3 raised = origin + gloam::Vec3(0.0f, nav->height * 0.5f, 0.0f);
    if (gloam::Physics::Raycast(raised, forward, nullptr, length, SightTest::Mask(rayMask)) ||
        gloam::Physics::Raycast(origin, forward, nullptr, length, SightTest::Mask(rayMask))) {
        GoMelee();
        return;
    }
    GoIdle();
}

// The first collider of the second-target layers in the sight sphere, in the engine's order, that is
// not a head hit zone and stands in clear view from the AI's origin. The scan is skipped only when
// the mask equals what the layer lookup gives for "Nothing": no layer bears that name, so the lookup
// gives -1 and only the all-layers mask skips.
void AdvancedAiEnemy::SecondTargetScan() {
    if (layers.secondTargets == gloam::LayerMask::NameToLayer("Nothing")) return;
    const navmov& n = navigationRanges;
    const gloam::Vec3 here = GetTransform().Position();
    const gloam::LayerMaskBits obstruction = SightTest::Mask(layers.viewObstruction);
    const auto found =
        sight_.Overlap(GetTransform(), n.viewSphereCenter, n.viewSphereRadius, SightTest::Mask(layers.secondTargets));
    for (gloam::Collider* collider : found) {
        gloam::SceneObject& object = collider->Owner();
        if (object.Name() == "HeadCollider") continue;
        if (!SightTest::LineClear(here, object.GetTransform().Position(), obstruction)) continue;
        NoteCause("engaged");
        goCompanion = true;
        companionGo = object;
        rotateUpdate = false;
        nav->stoppingDistance = 1.5f;
        isAi = CarriesAi(object);
        return;
    }
}

void AdvancedAiEnemy::SecondTargetEngagement() {
    gloam::SceneObject* second = companionGo.Get();
    if (!second) return;
    mainTarget = false;
    isIdle = false;
    wanderingSwitch = true;
    StopRoutine("IdleInWandering");
    isaware = true;
    finishedscanning = false;
    StopRoutine("ScanArea");
    gloam::Transform& quarry = second->GetTransform();
    if (!isHit && !BlowHeld()) nav->SetDestination(quarry.Position());
    if (!OnLink()) nav->speed = navigationRanges.chasingSpeed;
    AttackDecision(quarry, layers.secondTargets, false);
}

// A second target that carries no AI keeps the last health read; a dead AI ends the engagement.
void AdvancedAiEnemy::SecondTargetHealth() {
    const gloam::SceneObject* second = companionGo.Get();
    if (!second) return;
    AiHealth(*second, comHealth);
    if (comHealth <= 0.0f && isAi) Disengage();
}

// An AI second target that lost its controller, or a second target destroyed while engaged.
bool AdvancedAiEnemy::SecondTargetInvalid() const {
    const gloam::SceneObject* second = companionGo.Get();
    if (second) return isAi && !CarriesAi(*second);
    return !mainTarget;
}

void AdvancedAiEnemy::Disengage() {
    NoteCause("disengaged");
    goCompanion = false;
    companionGo = nullptr;
    StopAllRoutines();
    meleeAttacksSwitch = true;
    rangedAttacksSwitch = true;
    wanderingSwitch = true;
    nav->stoppingDistance = navigationRanges.arrivalDistance;
    mainTarget = true;
}
