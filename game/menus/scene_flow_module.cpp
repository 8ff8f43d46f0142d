#include "engine/core/type_registry.h"
#include "game/menus/menus_module.h"

// The chapter select, the chapter hand-off and loading scene, the scene loaders, the information
// screens, the pause screens and the screen settings.
void RegisterSceneFlow(gloam::TypeRegistry&) {}
