#pragma once

namespace gloam {
class TypeRegistry;
}

// The scene flow and menus: the start scene's disclaimer and main menu, the chapter select and the
// loading scene, the pause screens and screen settings, the links, the credits and the end screens.
void RegisterMenus(gloam::TypeRegistry& registry);

// Each half registers its own components (start_menus_module.cpp, scene_flow_module.cpp).
void RegisterStartMenus(gloam::TypeRegistry& registry);
void RegisterSceneFlow(gloam::TypeRegistry& registry);
