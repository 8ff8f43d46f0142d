#pragma once

#include "engine/core/scene_object.h"
#include "game/menus/menu_actions.h"

namespace Menus {

// Switches off the box collider on `object` (may be null), so that an entry cannot be pressed twice.
void DisableBoxCollider(gloam::SceneObject* object);

}  // namespace Menus
