#include "game/story/death_module.h"

#include "engine/core/type_registry.h"

void RegisterDeathTriggers(gloam::TypeRegistry&) {}
