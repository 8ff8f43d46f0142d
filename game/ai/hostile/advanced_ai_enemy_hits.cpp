// Hit reactions: the hit effect, the end of a reaction, turning toward a defender and the alerts
// sent after a hit.
#include "game/ai/hostile/advanced_ai_enemy.h"

// Not built yet.
void AdvancedAiEnemy::HitParticleEffect() {}
void AdvancedAiEnemy::AlertOtherEnemies() {}
void AdvancedAiEnemy::EndOfHitReaction() {}
void AdvancedAiEnemy::TurnTowardDefender() {}
