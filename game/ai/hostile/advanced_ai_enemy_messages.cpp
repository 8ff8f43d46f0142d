// The damage messages the hostile AI answers: hits from projectiles and other creatures, a
// defender's blows and its position, and death at once from a head hit. Health changes here; what
// the AI does about a hit (its clip, sound and effect, ending what it was doing, alerting its
// neighbours) and the dying itself are not built yet: the handlers call the named no-ops below at
// the places they go, and a hit that takes health below 0 is left to the per-frame death check.
#include "game/ai/hostile/advanced_ai_enemy.h"

namespace {

// Not built yet: stopping the agent and what the AI was doing, facing the hit with a got-hit clip
// (for a defender's blow, only the blow or shot under way ends and the last target position stays).
void BeginHitReaction(AdvancedAiEnemy&) {}
// Not built yet: with health left, the got-hit sound, the hit effect, alerting the neighbours, isHit.
void ContinueHitReaction(AdvancedAiEnemy&) {}
// Not built yet: the death messages, the death clip or ragdoll, effects and drops, isDead.
void Die(AdvancedAiEnemy&) {}

}  // namespace

void AdvancedAiEnemy::GotHit(float healthAmount) {
    float& health = generalParameters.healthPoints;
    // A dead AI has no health left to take.
    if (health <= 0.0f) return;
    BeginHitReaction(*this);
    health -= healthAmount;
    if (health == 0.0f) {
        GoDeath();
        return;
    }
    if (health > 0.0f) ContinueHitReaction(*this);
}

void AdvancedAiEnemy::Damage(float hp) { GotHit(hp); }

void AdvancedAiEnemy::GotHitFromDefender(float healthAmount) {
    float& health = generalParameters.healthPoints;
    if (health <= 0.0f) return;
    BeginHitReaction(*this);
    // A patrol pause or wander move cut short by the blow turns the AI toward the defender.
    if (!wanderingSwitch) rotateUpdateFromDefender = true;
    health -= healthAmount;
    if (health == 0.0f) {
        GoDeath();
        return;
    }
    if (health <= 0.0f) return;
    // An AI that was not after anyone turns toward whoever struck it.
    if (isExited || isIdle) rotateUpdateFromDefender = true;
    ContinueHitReaction(*this);
}

void AdvancedAiEnemy::GetPosition(gloam::Vec3 dPosition) { dPositionn = dPosition; }

void AdvancedAiEnemy::GoDeath() { Die(*this); }
