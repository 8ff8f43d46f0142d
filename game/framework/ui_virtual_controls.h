#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_event.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/widgets.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"
#include "game/framework/input_data.h"

namespace CorvaneFramework {

// The phone's on-screen controls. Each sits on a widget that catches the pointer (an Image) and
// writes what the finger does into InputData, directly or through the events the designer wires
// to UICanvasControllerInput.

// A hold button: the action reads true while a finger is down on it. A click adds nothing.
class UIBoolVirtualButton : public gloam::Component, public gloam::IPointerDownHandler, public gloam::IPointerUpHandler {
public:
    std::string actionName;
    gloam::Ref<InputData> inputData;  ///< may be empty: the button then stores nothing

    void Describe(gloam::Schema& s) override;
    void OnPointerDown(const gloam::PointerEvent& e) override;
    void OnPointerUp(const gloam::PointerEvent& e) override;
    // A button hidden under a held finger lets go of its action.
    void OnDisable() override;

private:
    void Store(bool pressed);
};

// The relay between the controls' output events and InputData, where the player's movement and look
// read them. The two lock variables silence movement (and jumping) or looking, e.g. in cutscenes.
class UICanvasControllerInput : public gloam::Component {
public:
    gloam::Ref<BoolVariable> moveLocked;  ///< empty: never locked
    gloam::Ref<BoolVariable> lookLocked;  ///< empty: never locked
    std::string moveAction;
    std::string lookAction;
    std::string jumpAction;
    gloam::Ref<InputData> inputData;  ///< may be empty: nothing is stored
    bool isMobile = false;            ///< kept for the scenes; nothing reads it

    void Describe(gloam::Schema& s) override;

    void VirtualMoveInput(gloam::Vec2 virtualMoveDirection);
    void VirtualLookInput(gloam::Vec2 virtualLookDirection);
    void VirtualJumpInput(bool virtualJumpState);
};

// A floating joystick: a touch anywhere in `joystickArea` brings the base there, dragging moves the
// knob, and every frame of the drag raises the output, a vector of length at most 1. Sits on the
// area's widget (or an ancestor of it) so that the area's touches reach it.
class UIVirtualJoystick : public gloam::Component,
                          public gloam::IPointerDownHandler,
                          public gloam::IDragHandler,
                          public gloam::IPointerUpHandler {
public:
    gloam::Ref<gloam::RectTransform> joystickArea;
    gloam::Ref<gloam::RectTransform> containerRect;  ///< the base
    gloam::Ref<gloam::RectTransform> handleRect;     ///< the knob, a child of the base
    float joystickRange = 50.0f;                     ///< canvas units the knob moves at full deflection
    bool invertXOutputValue = false;
    bool invertYOutputValue = false;
    gloam::SceneEvent<gloam::Vec2> joystickOutputEvent;
    gloam::Vec2 joystickPosition{0.0f};  ///< the base's resting anchored position, taken before the first frame
    gloam::Vec2 outputPosition{0.0f};    ///< the last output, each axis in [-1, 1]
    bool isDragging = false;

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnPointerDown(const gloam::PointerEvent& e) override;
    void OnDrag(const gloam::PointerEvent& e) override;
    void OnPointerUp(const gloam::PointerEvent& e) override;

private:
    void UpdateHandleRectPosition(gloam::Vec2 newPosition);
    void OutputPointerEventValue(gloam::Vec2 pointerPosition);
};

// A drag zone for looking around: each frame with a new drag outputs how far the finger moved since
// the last one (in canvas units, scaled by sensitivity and multiplier, the vertical halved); every
// other frame outputs (0, 0).
class UIVirtualTouchZone : public gloam::Component,
                           public gloam::IPointerDownHandler,
                           public gloam::IDragHandler,
                           public gloam::IPointerUpHandler {
public:
    gloam::Vec2 outputPosition{0.0f};
    gloam::Vec2 positionDelta{0.0f};
    bool isDragging = false;  ///< a drag event came since the last frame
    gloam::Ref<FloatVariable> multiplier;   ///< empty: 1
    gloam::Ref<FloatVariable> sensitivity;  ///< empty: 1
    gloam::Ref<gloam::RectTransform> containerRect;  ///< empty: the zone's own rectangle
    bool invertYOutputValue = false;
    gloam::SceneEvent<gloam::Vec2> touchZoneOutputEvent;
    gloam::Vec2 pointerDownPositionc{0.0f};  ///< kept for the scenes; nothing reads it
    gloam::Vec2 prevPointerPosition{0.0f};
    gloam::Vec2 currentPointerPosition{0.0f};

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
    void OnDisable() override;
    void OnPointerDown(const gloam::PointerEvent& e) override;
    void OnDrag(const gloam::PointerEvent& e) override;
    void OnPointerUp(const gloam::PointerEvent& e) override;

private:
    gloam::Vec2 LocalPoint(gloam::Vec2 screen) const;
    void OutputPointerEventValue(gloam::Vec2 pointerPosition);
};

}  // namespace CorvaneFramework
