#include "engine/core/type_registry.h"
#include "game/ai/characters/characters_module.h"
#include "game/ai/characters/universal_enemy_ai.h"

// The simple enemy that wanders and chases, and its sounds.
void RegisterUniversalEnemy(gloam::TypeRegistry& registry) {
    registry.AddComponent<UniversalEnemyAI>("UniversalEnemyAI");
}
