// Members of AdvancedAiEnemy not written yet. Each does nothing (a routine ends at once) until its
// owner moves it into the file of its concern; a member is defined here or there, never both.
#include "game/ai/hostile/advanced_ai_enemy.h"

#include "engine/core/transform.h"

// ai-damage: the damage messages and the attack entry points.
void AdvancedAiEnemy::GotHit(float) {}
void AdvancedAiEnemy::Damage(float) {}
void AdvancedAiEnemy::GotHitFromDefender(float) {}
void AdvancedAiEnemy::GetPosition(gloam::Vec3) {}
void AdvancedAiEnemy::GoDeath() {}
void AdvancedAiEnemy::GoMelee() {}
void AdvancedAiEnemy::GoRanged() {}

// Issue 16: attacks, hit reactions, retreat and death.
gloam::Routine AdvancedAiEnemy::MeleeDelay() { co_return; }
gloam::Routine AdvancedAiEnemy::RangedDelay() { co_return; }
gloam::Routine AdvancedAiEnemy::Reload() { co_return; }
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
