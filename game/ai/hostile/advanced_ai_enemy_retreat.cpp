// The retreat of a badly hurt AI and its recovery at the retreat point.
#include "game/ai/hostile/advanced_ai_enemy.h"

// Not built yet.
void AdvancedAiEnemy::RetreatStart() {}
void AdvancedAiEnemy::GoRetreat() {}
void AdvancedAiEnemy::RetreatAnim() {}
void AdvancedAiEnemy::RetreatArrival() {}
void AdvancedAiEnemy::EndOfArrivalClip() {}
