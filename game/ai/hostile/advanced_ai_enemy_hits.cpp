// Hit reactions: the hit effect, the alerts sent after a hit, the end of a reaction and turning
// toward a defender that struck the AI.
#include <glm/geometric.hpp>

#include "engine/assets/content.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/ai/combat/ai_clips.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

// How far below the AI's origin the ground for a hit effect or a blood decal is looked for.
constexpr float kGroundRayLength = 1.0f;
// A destination this close to the last target position (squared metres) is already there.
constexpr float kSameDestination = 1e-10f;

}  // namespace

bool AdvancedAiEnemy::GroundBelow(gloam::Vec3& point, gloam::Vec3& normal) const {
    gloam::RaycastHit hit;
    if (!gloam::Physics::Raycast(GetTransform().Position(), -gloam::kUp, &hit, kGroundRayLength)) return false;
    point = hit.point;
    normal = hit.normal;
    return true;
}

float AdvancedAiEnemy::HalfAgentHeight() const {
    const gloam::NavAgent* agent = Agent();
    return agent ? 0.5f * agent->height : 0.0f;
}

// The hit effect stands on the ground under the AI, half the AI's height up; with no ground within
// a metre it appears at the AI's position.
void AdvancedAiEnemy::HitParticleEffect() {
    if (generalParameters.hitParticleFx.Empty()) return;
    const gloam::Transform& t = GetTransform();
    gloam::Vec3 at = t.Position();
    gloam::Vec3 normal;
    if (GroundBelow(at, normal)) at += gloam::Vec3(0.0f, HalfAgentHeight(), 0.0f);
    if (gloam::SceneObject* effect = gloam::Instantiate(generalParameters.hitParticleFx, at, t.Rotation()))
        hitfx = *effect;
}

// After every hit taken: the other hostile AIs within alertDistance come to where this one stands,
// and the aggressive NPCs within it turn hostile. Only AIs of this one's own kind are called, that
// is those whose layer is not among the layers it attacks (secondTargets): an AI does not call the
// creatures it hunts to its help. The alert sound plays on every hit, even with nobody near.
void AdvancedAiEnemy::AlertOtherEnemies() {
    if (!generalParameters.canAlert) return;
    CollectAlertees();
    if (sounds.alertSfx && !enemies.empty())
        if (gloam::AudioSource* audio = Audio()) AiClips::PlayOnce(*audio, sounds.alertSfx, soundsVolume.alertVolume);
    const gloam::Vec3 here = GetTransform().Position();
    const float reach = navigationRanges.alertDistance;
    for (const auto& ref : enemies) {
        AdvancedAiEnemy* enemy = ref.Get();
        if (!enemy || enemy == this || glm::distance(enemy->GetTransform().Position(), here) > reach) continue;
        const auto layerBit = std::uint32_t{1} << enemy->Owner().Layer();
        if ((static_cast<std::uint32_t>(layers.secondTargets) & layerBit) != 0) continue;
        enemy->AlertOnHit(GetTransform());
    }
    for (const auto& ref : aggressives) {
        auto* aggressive = dynamic_cast<AdvancedAiEnemy*>(ref.Get());
        if (aggressive && glm::distance(aggressive->GetTransform().Position(), here) <= reach)
            aggressive->AlertOnSight();
    }
}

// The aggressive NPC's alert after a hit: every hostile AI and every other aggressive NPC within
// alertDistance comes to where it stands, with no layer filter; the alert sound plays on every hit
// when anyone at all was found.
void AdvancedAiEnemy::AlertOthersAfterHit() {
    if (!generalParameters.canAlert) return;
    CollectAlertees();
    if (sounds.alertSfx && (!enemies.empty() || !aggressives.empty()))
        if (gloam::AudioSource* audio = Audio()) AiClips::PlayOnce(*audio, sounds.alertSfx, soundsVolume.alertVolume);
    const gloam::Vec3 here = GetTransform().Position();
    const float reach = navigationRanges.alertDistance;
    const auto alert = [&](AdvancedAiEnemy* ai) {
        if (ai && ai != this && glm::distance(ai->GetTransform().Position(), here) <= reach) ai->AlertOnHit(GetTransform());
    };
    for (const auto& ref : enemies) alert(ref.Get());
    for (const auto& ref : aggressives) alert(dynamic_cast<AdvancedAiEnemy*>(ref.Get()));
}

// Per-frame step 12. With got-hit clips the reaction lasts as long as the chosen clip; without, one
// frame, or while engaged with a second target until the AI lets it go. Ending it frees every
// switch; a Stupid AI then turns toward the target, a Smart one hunting the player heads for where
// the player stood when it was struck.
void AdvancedAiEnemy::EndOfHitReaction() {
    if (!isHit || isDead) return;
    const bool hasHitClips = !animations.gotHitAnim.empty();
    if (hasHitClips && CurrentClipPlaying(animations.gotHitAnim, chosenHit)) return;
    if (IsAggressiveNpc()) {
        EndAggressiveHitReaction();
        return;
    }
    if (!hasHitClips && companionGo) return;

    isHit = false;
    rangedAttacksSwitch = meleeAttacksSwitch = wanderingSwitch = waypointSwitch = true;
    NoteCause("recovered");
    ResumeRetreat();
    if (intelligenceMode == intelMode::Stupid) {
        rotateUpdate = true;
        return;
    }
    if ((!mainTarget && hasHitClips) || isretreat) return;
    gloam::NavAgent* agent = Agent();
    if (agent) {
        const gloam::Vec3 off = agent->Destination() - lastTargetPos;
        if (glm::dot(off, off) >= kSameDestination) agent->SetDestination(lastTargetPos);
    }
    gosearch = true;
}

// The aggressive NPC has no ranged switch and no second targets; its first hit reaction that ends
// makes it hostile for good.
void AdvancedAiEnemy::EndAggressiveHitReaction() {
    isHit = false;
    meleeAttacksSwitch = wanderingSwitch = waypointSwitch = true;
    isNpc = false;
    NoteCause("recovered");
    ResumeRetreat();
    if (intelligenceMode == intelMode::Stupid) {
        rotateUpdate = true;
        return;
    }
    if (isretreat) return;
    if (gloam::NavAgent* agent = Agent()) agent->SetDestination(lastTargetPos);
    gosearch = true;
}

// The hit stopped the agent and played over the retreat clip; a retreating AI goes on its way, or
// nothing would ever start it again (its trigger sphere is off while it retreats).
void AdvancedAiEnemy::ResumeRetreat() {
    if (!isretreat) return;
    if (gloam::NavAgent* agent = Agent()) agent->Resume();
    RetreatAnim();
}

// Per-frame step 14: a defender's blow turns the AI toward where the defender stood; facing it, the
// AI stops.
void AdvancedAiEnemy::TurnTowardDefender() {
    if (generalParameters.healthPoints <= 0.0f || !rotateUpdateFromDefender) return;
    SmoothFaceToward(dPositionn);
    if (!FacingWithin20(dPositionn)) return;
    rotateUpdateFromDefender = false;
    if (gloam::NavAgent* agent = Agent()) agent->Stop();
}
