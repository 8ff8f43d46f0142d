/*
 * Turns presses on an on-screen button, or its shortcut key, into input fed to the world's
 * InputSystem; a press that held a key down is ended by Release, from pointer up or from
 * disabling.
 */
#include "engine/ui/touch_controls.h"

#include "engine/core/world.h"

namespace gloam {

namespace {

InputSystem* InputOf(const Component& c) { return c.GetWorld().GetSystem<InputSystem>(); }

}  // namespace

void TouchButton::Describe(Schema& s) {
    s.Field("buttonName", buttonName);
    s.Field("key", key);
    s.Field("shortcut", shortcut);
}

void TouchButton::OnPointerDown(const PointerEvent&) {
    InputSystem* input = InputOf(*this);
    if (!input) return;
    if (!buttonName.empty()) input->FeedTouchButton(buttonName);
    if (key != Key::None) {
        input->FeedKey(key, true);
        holding_ = true;
    }
}

void TouchButton::OnFrame() {
    // The shortcut feeds only the named button; it leaves `key` and holding_ alone.
    if (shortcut == Key::None || buttonName.empty() || !Input::GetKeyDown(shortcut)) return;
    if (InputSystem* input = InputOf(*this)) input->FeedTouchButton(buttonName);
}

void TouchButton::OnPointerUp(const PointerEvent&) { Release(); }

// A button that goes away while held lets its key go, so the key cannot stay stuck down.
void TouchButton::OnDisable() { Release(); }

void TouchButton::Release() {
    // Pointer up and disabling can both follow one press; the second finds holding_ false and
    // feeds nothing.
    if (!holding_) return;
    holding_ = false;
    if (InputSystem* input = InputOf(*this)) input->FeedKey(key, false);
}

}  // namespace gloam
