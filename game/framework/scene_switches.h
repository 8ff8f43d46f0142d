#pragma once

#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace gloam {
class AnimationController;
class Collider;
}  // namespace gloam

// What the game's freeze-and-release switches share: reading the time scale the way they all do (for
// exact equality with 0 and 1), finding the player's parts by tag once and keeping them, and acting
// once on activation before removing themselves.

namespace CorvaneFramework {

// The state a pause switch gives what it switches this frame: live (true) at a time scale of exactly
// 1, frozen (false) at exactly 0, and nothing at any value in between, so a slowed-down moment leaves
// everything as it was.
std::optional<bool> LiveAtTimeScale();

// The two members of a pause poller pair: the releasing one enables at exactly 1, the freezing one
// disables at exactly 0; each does nothing at the other's value.
enum class PollerSide { Release, Freeze };
// The enabled state `side` sets this frame, or nothing when the time scale is not at its value.
std::optional<bool> PollerSetting(PollerSide side);

// Fills an empty cached object from the active object tagged `tag`. A field set in the scene, or
// filled before, is kept and not looked up again (until its object is destroyed and it reads empty).
void CacheByTag(gloam::Ref<gloam::SceneObject>& cached, std::string_view tag);

// Fills an empty cached component from `object` when the object exists and carries one.
template <class T>
void CacheOn(gloam::Ref<T>& cached, const gloam::Ref<gloam::SceneObject>& object) {
    if (cached) return;
    if (gloam::SceneObject* o = object.Get()) cached = o->GetComponent<T>();
}

// The T on the active object tagged `tag`, looked up now; nullptr when either is missing.
template <class T>
T* ComponentOfTagged(std::string_view tag) {
    gloam::SceneObject* o = gloam::SceneObject::FindWithTag(tag);
    return o ? o->GetComponent<T>() : nullptr;
}

// A missing target skips its step, as everywhere in the game.
void SetEnabledIfAny(gloam::Component* component, bool enabled);
void SetActiveIfAny(gloam::SceneObject* object, bool active);
void PlayIfAny(gloam::AnimationController* controller, std::string_view state);
// Destroys the object at the end of the frame, when there is one.
void DestroyIfAny(gloam::SceneObject* object);

// Whether the collider's scene object carries `tag`: how every trigger volume of the story tells the
// player, the companion and the scripted markers apart.
bool IsTagged(const gloam::Collider& collider, std::string_view tag);

// A component that acts once, in the first frame in which its object is active and it is enabled,
// and then removes itself (or its whole object), so that activating the object again does nothing.
// Removal is deferred to the end of the frame; a deactivation and re-activation before then does
// not act a second time either.
// Instead of removing anything it may take itself out of play: deactivate its object or disable
// itself. Then it acts once per activation: again whenever another script brings it back.
class ActOnceOnActivation : public gloam::Component {
public:
    enum class Removes { Component, Object, DeactivatesObject, DisablesComponent };

    void OnEnable() final;

protected:
    explicit ActOnceOnActivation(Removes removes = Removes::Component) : removes_(removes) {}
    virtual void Act() = 0;

private:
    Removes removes_;
    bool acted_ = false;
};

}  // namespace CorvaneFramework
