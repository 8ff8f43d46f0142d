// The hostile AI's trigger-sphere reports, its sight of the target and the alerts that go with it.
#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/combat/sight_test.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

constexpr const char* kAggressiveType = "AdvancedAiNpcAggressive";

}  // namespace

// Each physics step, once for every collider inside the trigger sphere. Only the target's own
// collider matters; while engaged with a second target the player is ignored (the aggressive NPC has
// no second targets, so no such guard).
void AdvancedAiEnemy::TriggerStay() {
    if (generalParameters.healthPoints <= 0.0f || (!mainTarget && !IsAggressiveNpc())) return;
    gloam::Transform* target = Target();
    const gloam::Collider* reported = other.Get();
    if (!target || !reported || &reported->GetTransform() != target) return;
    if (startSwitch) {
        startSwitch = false;
        if (sounds.idleSfx.empty())
            if (gloam::AudioSource* audio = Audio()) audio->Stop();
    }
    if (isExited) NoteCause("entered");
    isExited = false;

    const navmov& n = navigationRanges;
    auto found =
        sight_.Overlap(GetTransform(), n.viewSphereCenter, n.viewSphereRadius, SightTest::Mask(layers.mainTarget));
    if (found.empty()) {
        UnawareMode();
    } else {
        // The target may have several colliders in the sphere: one judgement per matching collider.
        for (gloam::Collider* collider : found) {
            if (&collider->GetTransform() != target) continue;
            const auto outcome = SightTest::Judge(GetTransform(), n.lineOfSightHeight, *target,
                                                  SightTest::Mask(layers.viewObstruction));
            if (outcome == SightTest::Outcome::Seen) SightReaction();
            else UnawareMode();
        }
    }
    RecordSituation();
}

void AdvancedAiEnemy::TriggerExit() {
    if (generalParameters.healthPoints <= 0.0f) return;
    gloam::Transform* target = Target();
    const gloam::Collider* reported = other.Get();
    if (!target || !reported || &reported->GetTransform() != target) return;
    LeaveActivityRange(true);
    RecordSituation();
}

// The target is out of the activity range: the AI stops where it is and idles, now or, when
// `idleNow` is false, once a clip it is playing has ended (the retreat arrival's clip).
void AdvancedAiEnemy::LeaveActivityRange(bool idleNow) {
    isExited = true;
    NoteCause("left");
    if (idleNow) GoIdle();
    if (gloam::NavAgent* agent = Agent()) agent->Stop();
    wanderingSwitch = true;
}

void AdvancedAiEnemy::SightReaction() {
    gloam::Transform& target = *Target();
    if (!isaware) NoteCause("saw");
    waypointSwitch = true;
    wanderingSwitch = true;
    // Waypoint patrol restarts at the first point; the aggressive NPC goes on from where it was.
    if (!IsAggressiveNpc()) waypointCount = 0;
    isIdle = false;
    gosearch = false;
    StopRoutine("IdleInWandering");
    cancheck = true;
    onetimecheck = true;
    rotateUpdate = false;
    isaware = true;
    finishedscanning = false;
    StopRoutine("ScanArea");

    AlertOnSightOfTarget();

    gloam::NavAgent* agent = Agent();
    if (!agent) return;
    const bool holdForBlow =
        meleeAttack.forceMeleeConclude && CurrentClipPlaying(animations.meleeAttackAnim, chosenMelee);
    if (!isHit && !holdForBlow) agent->SetDestination(target.Position());
    if (!OnLink()) agent->speed = navigationRanges.chasingSpeed;
    AttackDecision(target, layers.mainTarget, true);
}

void AdvancedAiEnemy::CollectAlertees() {
    enemies.clear();
    GetWorld().ForEachObjectOfType<AdvancedAiEnemy>([this](AdvancedAiEnemy* enemy) {
        if (!enemy->IsAggressiveNpc()) enemies.emplace_back(enemy);
    });
    aggressives.clear();
    GetWorld().ForEachObjectOfTypeName(kAggressiveType,
                                       [this](gloam::Component* aggressive) { aggressives.emplace_back(aggressive); });
}

// Once per awareness: the other hostile AIs and the aggressive NPCs within alertDistance head for
// the target too. The aggressive NPCs are found by their registered type name; each is an
// AdvancedAiEnemy with its own AlertOnSight.
void AdvancedAiEnemy::AlertOnSightOfTarget() {
    if (!generalParameters.canAlert || oneTimeAlerted) return;
    oneTimeAlerted = true;
    AlertNeighboursOfTarget();
}

// The alert of a sighting without its once-per-awareness guard (the end of a retreat alerts so too);
// its sound still plays once per awareness.
void AdvancedAiEnemy::AlertNeighboursOfTarget() {
    if (IsAggressiveNpc()) {
        NpcAlertNeighbours();
        return;
    }
    CollectAlertees();
    if (!played && sounds.alertSfx && !enemies.empty()) {
        played = true;
        if (gloam::AudioSource* audio = Audio()) AiClips::PlayOnce(*audio, sounds.alertSfx, soundsVolume.alertVolume);
    }
    const gloam::Vec3 here = GetTransform().Position();
    const float reach = navigationRanges.alertDistance;
    for (const auto& ref : enemies) {
        AdvancedAiEnemy* enemy = ref.Get();
        if (enemy && enemy != this && glm::distance(enemy->GetTransform().Position(), here) <= reach)
            enemy->AlertOnSight();
    }
    for (const auto& ref : aggressives) {
        auto* aggressive = dynamic_cast<AdvancedAiEnemy*>(ref.Get());
        if (aggressive && glm::distance(aggressive->GetTransform().Position(), here) <= reach)
            aggressive->AlertOnSight();
    }
}

// A neighbour saw the target. With got-hit clips the AI ignores it while reacting to a hit or while
// engaged with a second target; without, only while hunting the player, and an In_Place AI then
// takes the spot where it stood as its new home.
void AdvancedAiEnemy::AlertOnSight() {
    const gloam::Transform* target = Target();
    if (!target) return;
    if (!animations.gotHitAnim.empty()) {
        if (CurrentClipPlaying(animations.gotHitAnim, chosenHit) || goCompanion) return;
    } else {
        if (!mainTarget) return;
        if (patrolMode == patmode::In_Place) inplacelocation = GetTransform().Position();
    }
    NoteCause("alerted");
    lastTargetPos = target->Position();
    if (gloam::NavAgent* agent = Agent()) agent->SetDestination(lastTargetPos);
    gosearch = true;
}

// A neighbour was struck: go to where it stands; on arrival GoSearch turns once more toward the
// target's position of that moment.
void AdvancedAiEnemy::AlertOnHit(gloam::Transform& hitenemy) {
    NoteCause("alerted");
    lastTargetPos = hitenemy.Position();
    if (gloam::NavAgent* agent = Agent()) agent->SetDestination(lastTargetPos);
    alerted = true;
    gosearch = true;
}
