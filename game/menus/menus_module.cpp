/*
 * Registers the menu components by calling both halves in turn.
 */
#include "game/menus/menus_module.h"

void RegisterMenus(gloam::TypeRegistry& registry) {
    RegisterStartMenus(registry);
    RegisterSceneFlow(registry);
}
