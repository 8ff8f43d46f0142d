#pragma once

#include "engine/core/component.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/widgets.h"

// Labels that only change colour under the pointer: no sound, no other effect. Each member states its
// three colours; a release always leaves the label white.

class ThreeDTextColorChange : public gloam::Component {
public:
    gloam::Ref<gloam::TextMesh> TextMesh;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;    // red
    void OnPointerLeave() override;    // white
    void OnPointerRelease() override;  // white
};

// The inverted one: a red label that turns white under the pointer.
class ThreeDTextColorChangeTwoV : public gloam::Component {
public:
    gloam::Ref<gloam::TextMesh> TextMesh;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;    // white
    void OnPointerLeave() override;    // red
    void OnPointerRelease() override;  // white
};

// On a label of the widget layout, so it hears the pointer both over widgets and over a collider.
class UITextColorChange : public gloam::Component,
                          public gloam::IPointerEnterHandler,
                          public gloam::IPointerExitHandler,
                          public gloam::IPointerUpHandler {
public:
    gloam::Ref<gloam::Text> UIText;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;    // red
    void OnPointerLeave() override;    // white
    void OnPointerRelease() override;  // white
    void OnPointerEntered(const gloam::PointerEvent&) override { OnPointerEnter(); }
    void OnPointerExited(const gloam::PointerEvent&) override { OnPointerLeave(); }
    void OnPointerUp(const gloam::PointerEvent&) override { OnPointerRelease(); }
};
