#include "game/story/cutscene_module.h"

#include "engine/core/type_registry.h"

void RegisterCutscenes(gloam::TypeRegistry& registry) {
    (void)registry;
}
