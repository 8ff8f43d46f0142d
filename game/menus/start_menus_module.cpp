#include "engine/core/type_registry.h"
#include "game/menus/menus_module.h"

// The start scene's disclaimer and menu entries, the hover colours, the links, the credits and the
// end screens.
void RegisterStartMenus(gloam::TypeRegistry&) {}
