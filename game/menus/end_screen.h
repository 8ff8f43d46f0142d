#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/widgets.h"

// An entry of an end screen: its label goes red under the pointer and white otherwise, the label
// being UIText when set and TextMesh else; a release loads LevelName, after the click sound when
// there is a source. It hears the pointer over a collider and over widgets alike.
class Skarrow_TheEndsButton : public gloam::Component,
                              public gloam::IPointerEnterHandler,
                              public gloam::IPointerExitHandler,
                              public gloam::IPointerUpHandler {
public:
    gloam::Ref<gloam::Text> UIText;  ///< may be empty
    gloam::Ref<gloam::TextMesh> TextMesh;
    std::string LevelName;
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSource;  ///< may be empty: no click
    gloam::Ref<gloam::AudioClip> ClickSound;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void OnPointerRelease() override;
    void OnPointerEntered(const gloam::PointerEvent&) override { OnPointerEnter(); }
    void OnPointerExited(const gloam::PointerEvent&) override { OnPointerLeave(); }
    void OnPointerUp(const gloam::PointerEvent&) override { OnPointerRelease(); }

private:
    void TintLabel(gloam::Color color);
};
