#include "game/story/dialog_module.h"

#include "engine/core/type_registry.h"

void RegisterDialogs(gloam::TypeRegistry& registry) {
    (void)registry;
}
