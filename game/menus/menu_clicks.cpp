/*
 * Switches off an object's box collider, passing over a null object or a missing collider.
 */
#include "game/menus/menu_clicks.h"

#include "engine/physics/colliders.h"

namespace Menus {

void DisableBoxCollider(gloam::SceneObject* object) {
    if (!object) return;
    if (auto* box = object->GetComponent<gloam::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace Menus
