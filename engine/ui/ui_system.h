#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/pointer_events.h"

namespace gloam {

class Canvas;
class Graphic;
class Gui;

// The retained widgets' part of the frame: at step 4 it routes the pointer (enter and exit, down,
// drag, up, click) to the widgets under it, and in the GUI pass of step 8 it adds every canvas's
// widgets to the draw list, before the components' OnGui, so immediate-mode GUI draws on top.
class UiSystem : public EngineSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}
    void DeliverPointer() override;
    void SceneLoaded() override;

    // Live canvases that are no other canvas's children, bottom first.
    std::vector<Canvas*> Canvases() const;
    // The top-most graphic under a screen point (pixels from the bottom left) that catches the
    // pointer, or null.
    Graphic* Raycast(Vec2 screen) const;
    // Adds the widgets of every canvas to `gui` in draw order.
    void Draw(Gui& gui) const;

private:
    void UpdateHover(SceneObject* hit, const PointerEvent& e);
    void Press(SceneObject* hit, const PointerEvent& e);
    void Release(SceneObject* hit, const PointerEvent& e);

    World& world_;
    std::vector<Ref<SceneObject>> hovered_;  ///< the object under the pointer and its ancestors
    Ref<SceneObject> pressed_;               ///< got the press (a down handler, else a click handler)
    Ref<SceneObject> clickTarget_;
    Ref<SceneObject> dragTarget_;
    bool pressing_ = false;
    Vec2 pressPosition_{0.0f};
    Vec2 lastPosition_{0.0f};
};

}  // namespace gloam
