/*
 * Turns touches on on-screen controls into named InputData actions. The button writes its action
 * itself; the joystick and the touch zone raise a Vec2 event, which can be wired to
 * UICanvasControllerInput, where the locks are applied before the value is stored. While a finger
 * drags, OnFrame does the sending: the joystick repeats its last vector, the touch zone sends the
 * movement since the previous frame. Releasing or disabling a control sends false or zero, so that
 * its action does not stay on.
 */
#include "game/framework/ui_virtual_controls.h"

#include <cmath>

#include "engine/core/scene_object.h"

namespace CorvaneFramework {

using gloam::Vec2;

void UIBoolVirtualButton::Describe(gloam::Schema& s) {
    s.Field("actionName", actionName);
    s.Field("inputData", inputData);
}

void UIBoolVirtualButton::OnPointerDown(const gloam::PointerEvent&) { Store(true); }
void UIBoolVirtualButton::OnPointerUp(const gloam::PointerEvent&) { Store(false); }
void UIBoolVirtualButton::OnDisable() { Store(false); }

void UIBoolVirtualButton::Store(bool pressed) {
    if (InputData* data = inputData.Get()) data->Set(actionName, pressed);
}

namespace {

bool Holds(const gloam::Ref<BoolVariable>& flag) {
    BoolVariable* v = flag.Get();
    return v && v->Value();
}

}  // namespace

void UICanvasControllerInput::Describe(gloam::Schema& s) {
    s.Field("moveLocked", moveLocked);
    s.Field("lookLocked", lookLocked);
    s.Field("moveAction", moveAction);
    s.Field("lookAction", lookAction);
    s.Field("jumpAction", jumpAction);
    s.Field("inputData", inputData);
    s.Field("isMobile", isMobile);
    s.Message("VirtualMoveInput", &UICanvasControllerInput::VirtualMoveInput);
    s.Message("VirtualLookInput", &UICanvasControllerInput::VirtualLookInput);
    s.Message("VirtualJumpInput", &UICanvasControllerInput::VirtualJumpInput);
}

void UICanvasControllerInput::VirtualMoveInput(Vec2 virtualMoveDirection) {
    // A locked call stores zero rather than returning early, otherwise the last direction would
    // stay in InputData and keep being read.
    if (Holds(moveLocked)) virtualMoveDirection = Vec2{0.0f};
    if (InputData* data = inputData.Get()) data->Set(moveAction, virtualMoveDirection);
}

void UICanvasControllerInput::VirtualLookInput(Vec2 virtualLookDirection) {
    if (Holds(lookLocked)) virtualLookDirection = Vec2{0.0f};
    if (InputData* data = inputData.Get()) data->Set(lookAction, virtualLookDirection);
}

void UICanvasControllerInput::VirtualJumpInput(bool virtualJumpState) {
    // A press counts only if movement is unlocked when the event arrives; a release is stored as
    // false either way.
    if (InputData* data = inputData.Get()) data->Set(jumpAction, virtualJumpState && !Holds(moveLocked));
}

void UIVirtualJoystick::Describe(gloam::Schema& s) {
    s.Field("joystickArea", joystickArea);
    s.Field("containerRect", containerRect);
    s.Field("handleRect", handleRect);
    s.Field("joystickRange", joystickRange);
    s.Field("invertXOutputValue", invertXOutputValue);
    s.Field("invertYOutputValue", invertYOutputValue);
    s.Field("joystickOutputEvent", joystickOutputEvent);
    s.Field("joystickPosition", joystickPosition);
    s.Field("outputPosition", outputPosition);
    s.Field("isDragging", isDragging);
}

void UIVirtualJoystick::OnStart() {
    if (gloam::RectTransform* base = containerRect.Get()) joystickPosition = base->anchoredPosition;
}

void UIVirtualJoystick::OnFrame() {
    // Repeated each frame because a finger held still brings no new drag event. It also lets a
    // move lock set or cleared during the drag take effect without the finger moving.
    if (isDragging) OutputPointerEventValue(outputPosition);
}

void UIVirtualJoystick::OnDisable() {
    // Cleared here, otherwise OnFrame would go on sending the old outputPosition once the joystick
    // is enabled again.
    isDragging = false;
    OutputPointerEventValue(Vec2{0.0f});
    UpdateHandleRectPosition(Vec2{0.0f});
    // The base goes back to rest too, so that the joystick shows again where it belongs rather than
    // where the last finger left it. Before the first frame its rest position is not known yet.
    if (gloam::RectTransform* base = containerRect.Get(); base && Started()) base->anchoredPosition = joystickPosition;
}

void UIVirtualJoystick::OnPointerDown(const gloam::PointerEvent& e) {
    isDragging = true;
    // The base's pivot goes under the finger, whatever the layout of its parent inside the area.
    if (gloam::RectTransform* base = containerRect.Get()) base->anchoredPosition += base->ScreenPointToLocalPoint(e.position);
    // The base has already moved, so the offset is measured from its new place and not from where
    // it rested.
    OnDrag(e);
}

void UIVirtualJoystick::OnDrag(const gloam::PointerEvent& e) {
    const gloam::RectTransform* base = containerRect.Get();
    if (!base) return;
    const Vec2 size = base->Size();
    // Written as a negation so that a NaN size is turned away along with zero and negative ones;
    // the size is the divisor below.
    if (!(size.x > 0.0f && size.y > 0.0f)) return;
    // The finger's offset from the base's centre, so that full deflection is reached at 0.4 of the
    // base's size, and never beyond length 1.
    Vec2 position = base->ScreenPointToLocalPoint(e.position) / size * 2.5f;
    // On a base 200 wide, a finger 40 units to the right gives 40 / 200 * 2.5 = 0.5. An offset of
    // (1.5, 2.0) has a squared length of 6.25 and is divided by 2.5, giving (0.6, 0.8) in the same
    // direction. Shorter vectors skip the division, so a zero length never becomes a divisor.
    const float lengthSquared = position.x * position.x + position.y * position.y;
    if (lengthSquared > 1.0f) position /= std::sqrt(lengthSquared);
    outputPosition = {invertXOutputValue ? -position.x : position.x, invertYOutputValue ? -position.y : position.y};
    // The knob follows the finger; only the output is inverted.
    UpdateHandleRectPosition(position * joystickRange);
}

void UIVirtualJoystick::OnPointerUp(const gloam::PointerEvent&) {
    if (gloam::RectTransform* base = containerRect.Get()) base->anchoredPosition = joystickPosition;
    isDragging = false;
    OutputPointerEventValue(Vec2{0.0f});
    UpdateHandleRectPosition(Vec2{0.0f});
}

void UIVirtualJoystick::UpdateHandleRectPosition(Vec2 newPosition) {
    if (gloam::RectTransform* knob = handleRect.Get()) knob->anchoredPosition = newPosition;
}

void UIVirtualJoystick::OutputPointerEventValue(Vec2 pointerPosition) { joystickOutputEvent.Invoke(pointerPosition); }

void UIVirtualTouchZone::Describe(gloam::Schema& s) {
    s.Field("outputPosition", outputPosition);
    s.Field("positionDelta", positionDelta);
    s.Field("isDragging", isDragging);
    s.Field("multiplier", multiplier);
    s.Field("sensitivity", sensitivity);
    s.Field("containerRect", containerRect);
    s.Field("invertYOutputValue", invertYOutputValue);
    s.Field("touchZoneOutputEvent", touchZoneOutputEvent);
    s.Field("pointerDownPositionc", pointerDownPositionc);
    s.Field("prevPointerPosition", prevPointerPosition);
    s.Field("currentPointerPosition", currentPointerPosition);
}

void UIVirtualTouchZone::OnFrame() {
    if (!isDragging) {
        // Zero is sent on idle frames too: a receiver that stores the value, as VirtualLookInput
        // does, would otherwise keep the last delta.
        OutputPointerEventValue(Vec2{0.0f});
        return;
    }
    // Drag events within one frame overwrite the current point, so they count as a single step:
    // from 100 through 104 to 110 gives 10.
    positionDelta = currentPointerPosition - prevPointerPosition;
    outputPosition = {positionDelta.x, invertYOutputValue ? -positionDelta.y : positionDelta.y};
    prevPointerPosition = currentPointerPosition;
    OutputPointerEventValue(outputPosition);
    // A frame without a new drag event is a finger at rest.
    isDragging = false;
}

void UIVirtualTouchZone::OnDisable() { OutputPointerEventValue(Vec2{0.0f}); }

void UIVirtualTouchZone::OnPointerDown(const gloam::PointerEvent& e) { prevPointerPosition = LocalPoint(e.position); }

void UIVirtualTouchZone::OnDrag(const gloam::PointerEvent& e) {
    currentPointerPosition = LocalPoint(e.position);
    isDragging = true;
}

void UIVirtualTouchZone::OnPointerUp(const gloam::PointerEvent&) {
    // Both points are zeroed together, so a drag still waiting for OnFrame yields a delta of zero
    // instead of a jump.
    prevPointerPosition = Vec2{0.0f};
    currentPointerPosition = Vec2{0.0f};
    OutputPointerEventValue(Vec2{0.0f});
}

// The pointer handlers convert through here, so that the two points share one space and can be
// subtracted. With no rectangle at all the screen position is used as it is.
Vec2 UIVirtualTouchZone::LocalPoint(Vec2 screen) const {
    const gloam::RectTransform* zone = containerRect.Get();
    if (!zone) zone = Owner().GetComponent<gloam::RectTransform>();
    return zone ? zone->ScreenPointToLocalPoint(screen) : screen;
}

void UIVirtualTouchZone::OutputPointerEventValue(Vec2 pointerPosition) {
    FloatVariable* s = sensitivity.Get();
    FloatVariable* m = multiplier.Get();
    // With sensitivity 2 and multiplier 1.5 the scale is 3, so a move of (10, 10) goes out as (30,
    // 15).
    const float scale = (s ? s->Value() : 1.0f) * (m ? m->Value() : 1.0f);
    // Looking up and down is kept at half the speed of turning.
    touchZoneOutputEvent.Invoke({pointerPosition.x * scale, pointerPosition.y * 0.5f * scale});
}

}  // namespace CorvaneFramework
