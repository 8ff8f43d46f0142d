#include "game/menus/menu_clicks.h"

#include "engine/physics/colliders.h"
#include "engine/render/mesh_renderer.h"

namespace Menus {

void PlayClick(const gloam::Ref<gloam::AudioSource>& source, const gloam::Ref<gloam::AudioClip>& clip) {
    if (gloam::AudioSource* s = source.Get(); s && clip) s->PlayOneShot(clip);
}

void TintRenderer(gloam::SceneObject& object, gloam::Color colour) {
    if (auto* renderer = object.GetComponent<gloam::MeshRenderer>()) renderer->material.color = colour;
}

void DisableBoxCollider(gloam::SceneObject* object) {
    if (!object) return;
    if (auto* box = object->GetComponent<gloam::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace Menus
