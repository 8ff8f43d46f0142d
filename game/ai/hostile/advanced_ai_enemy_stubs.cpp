// Members of AdvancedAiEnemy not written yet. Each does nothing (a routine ends at once) until its
// owner moves it into the file of its concern; a member is defined here or there, never both.
#include "game/ai/hostile/advanced_ai_enemy.h"

#include "engine/core/transform.h"

// Issue 16: attacks, hit reactions, retreat and death.
void AdvancedAiEnemy::GoRetreat() {}
void AdvancedAiEnemy::RetreatAnim() {}
void AdvancedAiEnemy::GoRagdoll() {}
void AdvancedAiEnemy::GoRagdollDirect() {}
void AdvancedAiEnemy::HitParticleEffect() {}
void AdvancedAiEnemy::AlertOtherEnemies() {}
void AdvancedAiEnemy::RetreatStart() {}
void AdvancedAiEnemy::CorpseRemoval() {}
void AdvancedAiEnemy::EndOfHitReaction() {}
void AdvancedAiEnemy::TurnTowardDefender() {}
void AdvancedAiEnemy::DeathByNegativeHealth() {}
void AdvancedAiEnemy::CleanUpEffects() {}
void AdvancedAiEnemy::RetreatArrival() {}
void AdvancedAiEnemy::EndOfArrivalClip() {}
