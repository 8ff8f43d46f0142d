// Death as a ragdoll: the AI's object replaced by a copy of its ragdoll template.
#include "game/ai/hostile/advanced_ai_enemy.h"

// Not built yet.
void AdvancedAiEnemy::GoRagdoll() {}
void AdvancedAiEnemy::GoRagdollDirect() {}
