#include "game/interaction/interaction_module.h"

#include "engine/core/type_registry.h"

void RegisterInteraction(gloam::TypeRegistry& registry) {
    (void)registry;
}
