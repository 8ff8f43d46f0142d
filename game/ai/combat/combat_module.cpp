#include "game/ai/combat/combat_module.h"

#include "engine/core/type_registry.h"

void RegisterCombat(gloam::TypeRegistry& registry) {
    (void)registry;
}
