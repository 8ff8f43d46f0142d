#pragma once

#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/widgets.h"

// What the menu entries share: the hover colours and the click sound most of them play first. An
// empty source, clip or label skips its step, as everywhere in the game.

namespace Menus {

inline constexpr gloam::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr gloam::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr gloam::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Plays `clip` once on `source`, over whatever the source already plays.
inline void PlayClick(const gloam::Ref<gloam::AudioSource>& source, const gloam::Ref<gloam::AudioClip>& clip) {
    if (gloam::AudioSource* s = source.Get(); s && clip) s->PlayOneShot(clip);
}

// The colour of the object's own renderer: how the mesh entries light up under the pointer.
inline void TintRenderer(const gloam::SceneObject& object, gloam::Color color) {
    if (auto* renderer = object.GetComponent<gloam::MeshRenderer>()) renderer->material.color = color;
}

inline void TintText(const gloam::Ref<gloam::TextMesh>& text, gloam::Color color) {
    if (gloam::TextMesh* t = text.Get()) t->color = color;
}

inline void TintText(const gloam::Ref<gloam::Text>& text, gloam::Color color) {
    if (gloam::Text* t = text.Get()) t->color = color;
}

// The quality level of the first quality switch that is on, in the order the menus test them
// (Good before Simple), or nothing when none is.
inline std::optional<int> QualityOfSwitches(bool fastest, bool fast, bool good, bool simple, bool beautiful,
                                            bool fantastic) {
    if (fastest) return 0;
    if (fast) return 1;
    if (good) return 3;
    if (simple) return 2;
    if (beautiful) return 4;
    if (fantastic) return 5;
    return std::nullopt;
}

}  // namespace Menus
