#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

// What the scene-flow menu entries share: the click they play first, the hover tint of a mesh entry
// and the collider they switch off so that an entry cannot be pressed twice. Every reference may be
// empty; an empty one skips its step.

namespace Menus {

inline constexpr gloam::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr gloam::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Plays `clip` once on `source`.
void PlayClick(const gloam::Ref<gloam::AudioSource>& source, const gloam::Ref<gloam::AudioClip>& clip);
// The material colour of the renderer on `object`.
void TintRenderer(gloam::SceneObject& object, gloam::Color colour);
// Switches off the box collider on `object`.
void DisableBoxCollider(gloam::SceneObject* object);

}  // namespace Menus
