#include "game/ai/hostile/hostile_module.h"

#include "engine/core/type_registry.h"

void RegisterHostileAi(gloam::TypeRegistry& registry) {
    (void)registry;
}
