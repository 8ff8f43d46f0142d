#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_events.h"

namespace gloam {

// A button of the on-screen touch controls. Pressing it (the pointer going down over its widget)
// makes Input::TouchButtonPressed(buttonName) true for one frame; with a key set, the key reads as
// held from the press to the release, so on-screen controls can stand in for keys (the jump button
// is a TouchButton named "Jump" holding Space). Like every pointer event, it takes effect at the
// next input sample, that is in the following frame. The widget needs a graphic to catch the
// pointer (an Image, clear if it should not show). On a keyboard, `shortcut` stands in for the finger:
// pressing that key presses the named button, seen at the next input sample as a tap would be.
class TouchButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string buttonName;  ///< "NVD", "NVDReload", "PauseMenuButton", "GM1" ... "GM5", "Jump"
    Key key = Key::None;     ///< held while the button is; None for a button without a key
    Key shortcut = Key::None;  ///< a key that presses the button; None for none

    void Describe(Schema& s) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Release();
    bool holding_ = false;
};

}  // namespace gloam
