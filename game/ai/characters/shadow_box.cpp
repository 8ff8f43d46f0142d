/*
 * Switches the Detectable marker of whatever crosses the volume. Entering and the first stay hide
 * a carrier, leaving shows it again, and an entering object without a marker is checked for a
 * hostile controller whose target is then revealed.
 */
#include "game/ai/characters/shadow_box.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "game/ai/hostile/perception_markers.h"

void ShadowBox::Describe(gloam::Schema& s) {
    s.State("onetime", onetime);
    s.Field("boxColor", boxColor);
}

void ShadowBox::OnTriggerEnter(gloam::Collider& other) {
    const gloam::SceneObject& entering = other.Owner();
    if (auto* hidden = entering.GetComponent<Detectable>()) hidden->detectable = false;
    else RevealTargetOf(entering);
}

void ShadowBox::OnTriggerStay(gloam::Collider& other) {
    auto* hidden = other.Owner().GetComponent<Detectable>();
    // One flag serves the whole box: after the first stay sets it, later stays change nothing
    // until a carrier leaves, so a reveal by an entering AI is not undone on the next stay.
    if (!hidden || onetime) return;
    hidden->detectable = false;
    onetime = true;
}

void ShadowBox::OnTriggerLeave(gloam::Collider& other) {
    auto* hidden = other.Owner().GetComponent<Detectable>();
    if (!hidden) return;
    hidden->detectable = true;
    onetime = false;
}

// The controller is read through its description, so the box needs none of its headers.
void ShadowBox::RevealTargetOf(const gloam::SceneObject& object) {
    gloam::Component* ai = nullptr;
    for (const char* type : kHostileTypes)
        if ((ai = object.GetComponentByTypeName(type))) break;
    if (!ai) return;
    gloam::FieldRef field{gloam::FieldKind::Bool, nullptr};
    if (!gloam::FindFieldByPath([ai](gloam::Schema& s) { ai->Describe(s); }, "generalParameters.mainTarget", field) ||
        field.kind != gloam::FieldKind::Ref)
        return;
    // The cast yields null for an empty reference or one to another type.
    auto* mainTarget = dynamic_cast<gloam::Transform*>(gloam::ObjectTable::Lookup(field.GetRef()));
    if (!mainTarget) return;
    if (auto* marker = mainTarget->Owner().GetComponent<Detectable>()) marker->detectable = true;
}
