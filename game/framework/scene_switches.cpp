/*
 * Turns the time scale into enable or freeze decisions, wraps engine calls so that a null target
 * is skipped, and runs the act-once components. PollerSetting builds on LiveAtTimeScale; the other
 * helpers stand alone.
 */
#include "game/framework/scene_switches.h"

#include "engine/animation/animation_controller.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"

namespace CorvaneFramework {

std::optional<bool> LiveAtTimeScale() {
    const float scale = gloam::Time::TimeScale();
    if (scale == 1.0f) return true;
    if (scale == 0.0f) return false;
    return std::nullopt;
}

std::optional<bool> PollerSetting(PollerSide side) {
    const std::optional<bool> live = LiveAtTimeScale();
    // At scale 0 `live` is false: Freeze matches and gets false, while Release gets nothing. At
    // scale 1 it is the reverse.
    if (!live || *live != (side == PollerSide::Release)) return std::nullopt;
    return live;
}

void CacheByTag(gloam::Ref<gloam::SceneObject>& cached, std::string_view tag) {
    if (!cached) cached = gloam::SceneObject::FindWithTag(tag);
}

void SetEnabledIfAny(gloam::Component* component, bool enabled) {
    if (component) component->SetEnabled(enabled);
}

void SetActiveIfAny(gloam::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

void PlayIfAny(gloam::AnimationController* controller, std::string_view state) {
    if (controller) controller->Play(state);
}

void DestroyIfAny(gloam::SceneObject* object) {
    if (object) gloam::Destroy(*object);
}

bool IsTagged(const gloam::Collider& collider, std::string_view tag) {
    return collider.Owner().CompareTag(tag);
}

void ActOnceOnActivation::OnEnable() {
    if (acted_) return;
    // Set before Act, so that a re-activation caused by Act itself returns early. The two modes
    // that remove nothing leave it false and act again on the next activation.
    acted_ = removes_ == Removes::Component || removes_ == Removes::Object;
    Act();
    // Comes after Act, which can therefore still use an active owner and an enabled component.
    switch (removes_) {
        case Removes::Component: gloam::Destroy(*this); break;
        case Removes::Object: gloam::Destroy(Owner()); break;
        case Removes::DeactivatesObject: Owner().SetActive(false); break;
        case Removes::DisablesComponent: SetEnabled(false); break;
    }
}

}  // namespace CorvaneFramework
