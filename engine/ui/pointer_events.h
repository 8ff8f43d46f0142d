#pragma once

#include "engine/core/math.h"

namespace gloam {

// One pointer event over the widgets, in screen pixels from the bottom left (as the input keeps it).
struct PointerEvent {
    Vec2 position{0.0f};       ///< where the pointer is now
    Vec2 pressPosition{0.0f};  ///< where the current press began
    Vec2 delta{0.0f};          ///< movement since the previous event of this press, pixels
};

// Components on a widget (or on one of its ancestors) implement these to hear the pointer. An event
// goes to the nearest object, from the widget under the pointer upwards, with a live component
// implementing the interface, and to every such component of that object.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};

// Goes to the object that received the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

// A press and a release over the same handler.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

// Every frame the pointer moved while held after a press, to the handler found at the press.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEvent& e) = 0;
};

// The pointer came over or left the widget or one of its children. (Named apart from Component's
// collider callbacks OnPointerEnter and OnPointerLeave, which a component may have as well.)
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEntered(const PointerEvent& e) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExited(const PointerEvent& e) = 0;
};

}  // namespace gloam
