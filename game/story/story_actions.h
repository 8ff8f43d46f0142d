#pragma once

#include <string_view>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/core/scene_object.h"
#include "game/framework/scene_switches.h"

// The few things every story script does to the objects its fields name, over any number of them at
// once, so that a script's body reads as the row of its table. An empty field (or list entry) skips
// its step and never stops the ones after it.

namespace Story {

using ObjectRef = gloam::Ref<gloam::SceneObject>;
using ObjectList = std::vector<ObjectRef>;
using ControllerRef = gloam::Ref<gloam::AnimationController>;

template <class... R>
void Activate(const R&... objects) {
    (CorvaneFramework::SetActiveIfAny(objects.Get(), true), ...);
}
template <class... R>
void Deactivate(const R&... objects) {
    (CorvaneFramework::SetActiveIfAny(objects.Get(), false), ...);
}
inline void ActivateEach(const ObjectList& objects) {
    for (const ObjectRef& o : objects) CorvaneFramework::SetActiveIfAny(o.Get(), true);
}
// Destroyed at the end of the frame.
template <class... R>
void DestroyObjects(const R&... objects) {
    (CorvaneFramework::DestroyIfAny(objects.Get()), ...);
}
template <class... R>
void EnableControllers(const R&... controllers) {
    (CorvaneFramework::SetEnabledIfAny(controllers.Get(), true), ...);
}
// Plays `state` on each controller; one already playing it goes on.
template <class... R>
void Play(std::string_view state, const R&... controllers) {
    (CorvaneFramework::PlayIfAny(controllers.Get(), state), ...);
}

}  // namespace Story
