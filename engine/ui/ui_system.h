#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/widgets.h"

namespace gloam {

class Canvas;
class Graphic;
class Gui;
class Selectable;

// The retained widgets' part of the frame: at step 4 it routes the pointer (enter and exit, down,
// drag, up, click) to the widgets under it, and in the GUI pass of step 8 it adds every canvas's
// widgets to the draw list, before the components' OnGui, so immediate-mode GUI draws on top.
class UiSystem : public EngineSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}
    void DeliverPointer() override;
    void SceneLoaded() override;

    // Live canvases that are no other canvas's children, bottom first (equal sort orders in the
    // order they went live). The list is the system's own, refilled on each call, so a frame
    // allocates nothing; it is valid until the next call.
    const std::vector<Canvas*>& Canvases() const;
    // Canvases report themselves when they go live and when they stop, so that no frame has to
    // search the scene for them.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(const Canvas& canvas);
    // The top-most graphic under a screen point (pixels from the bottom left) that catches the
    // pointer, or null.
    Graphic* Raycast(Vec2 screen) const;
    // Adds the widgets of every canvas to `gui` in draw order.
    void Draw(Gui& gui) const;

private:
    struct Placed {
        Graphic* graphic;
        LayoutRect rect;  ///< canvas units from the bottom left
    };
    // The live graphics of a canvas in draw order with their rectangles, laid out in one walk down
    // the tree; with `selectables`, also the canvas's live buttons and sliders.
    void Collect(Canvas& canvas, std::vector<Placed>& graphics, std::vector<Selectable*>* selectables) const;
    void UpdateHover(SceneObject* hit, const PointerEvent& e);
    void Press(SceneObject* hit, const PointerEvent& e);
    void Release(SceneObject* hit, const PointerEvent& e);

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    // Scratch lists of Canvases, Raycast and Draw, kept so that their storage is reused frame
    // after frame.
    mutable std::vector<Canvas*> liveCanvases_;
    mutable std::vector<Placed> graphics_;
    mutable std::vector<Selectable*> selectables_;
    std::vector<Ref<SceneObject>> hovered_;  ///< the object under the pointer and its ancestors
    Ref<SceneObject> pressed_;               ///< got the press (a down handler, else a click handler)
    Ref<SceneObject> clickTarget_;
    Ref<SceneObject> dragTarget_;
    bool pressing_ = false;
    Vec2 pressPosition_{0.0f};
    Vec2 lastPosition_{0.0f};
};

}  // namespace gloam
