// Death: the corpse, its removal and the clean-up of the muzzle and hit effects.
#include "game/ai/hostile/advanced_ai_enemy.h"

// Not built yet.
void AdvancedAiEnemy::CorpseRemoval() {}
void AdvancedAiEnemy::DeathByNegativeHealth() {}
void AdvancedAiEnemy::CleanUpEffects() {}
