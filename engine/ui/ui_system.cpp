/*
 * Keeps the list of canvases, turns their widget trees into rectangles, and uses these both to
 * draw the widgets and to find the one under the pointer. Drawing and picking share Collect, so
 * the pointer meets widgets where they are drawn. DeliverPointer compares the pointer with that
 * layout, updates the hover chain first, then sends at most one of press, drag or release. Press
 * stores the handler objects that later drags and the release go to, so those events don't depend
 * on what lies under the pointer by then.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/gui.h"
#include "engine/ui/widgets.h"

namespace gloam {

namespace {

// The nearest object from `o` upwards with a live component implementing H.
template <class H>
SceneObject* HandlerObject(SceneObject* o) {
    // A null `o` gives null. An object whose handlers are all disabled is passed over, and the
    // search goes on to its parent.
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->Owner().Components())
            if (c->IsLive() && dynamic_cast<H*>(c.get())) return &t->Owner();
    }
    return nullptr;
}

// Calls every live component of `o` implementing H; a handler's exception stays in it.
template <class H, class F>
void Send(World& world, SceneObject* o, const char* callback, F&& call) {
    if (!o) return;
    world.Report(*o, callback, [&](Component& c) {
        // Liveness is tested right before the call, so a handler that disables a sibling component
        // keeps the event from it.
        if (!c.IsLive()) return;
        if (auto* h = dynamic_cast<H*>(&c)) call(*h);
    });
}

}  // namespace

void UiSystem::AddCanvas(Canvas& canvas) {
    // Removing first keeps a canvas from being listed twice and moves it to the end, which is its
    // place among equal sort orders. The same pass drops references to canvases that no longer
    // exist.
    RemoveCanvas(canvas);
    canvases_.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(const Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

const std::vector<Canvas*>& UiSystem::Canvases() const {
    std::vector<Canvas*>& out = liveCanvases_;
    out.clear();
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.Get();
        if (!c || !c->IsLive()) continue;
        const Transform* parent = c->Owner().GetTransform().Parent();
        if (parent && parent->Owner().GetComponentInParent<Canvas>()) continue;  // drawn with its root canvas
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

namespace {

// Lays out `o` inside `parent` and visits it, then its active children inside its own rectangle.
// An object without a RectTransform passes its parent's rectangle on and has no place of its own.
template <class F>
void WalkLayout(SceneObject& o, const LayoutRect& parent, bool placed, F&& visit) {
    // An inactive object cuts off its whole subtree, so nothing below it is drawn or catches the
    // pointer.
    if (!o.ActiveInHierarchy()) return;
    LayoutRect rect = parent;
    if (const Canvas* c = o.GetComponent<Canvas>()) {
        rect = c->Rect();  // a canvas covers the screen, whatever its layout says
        placed = true;
    } else if (const RectTransform* r = o.GetComponent<RectTransform>()) {
        rect = r->RectIn(parent);
        placed = true;
    }
    visit(o, rect, placed);
    // `placed` starts as false for each child: one without a RectTransform is not placed by its
    // parent's layout, though its own children are still laid out inside the rectangle it passes
    // on.
    for (Transform* child : o.GetTransform().Children()) WalkLayout(child->Owner(), rect, false, visit);
}

}  // namespace

void UiSystem::Collect(Canvas& canvas, std::vector<Placed>& graphics, std::vector<Selectable*>* selectables) const {
    // The visit runs parent before children and siblings in order, which makes the list a draw
    // order: children cover their parent, later siblings cover earlier ones.
    WalkLayout(canvas.Owner(), canvas.Rect(), false, [&](SceneObject& o, const LayoutRect& rect, bool placed) {
        for (const auto& c : o.Components()) {
            if (!c->IsLive()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get())) {
                // A graphic on an object with no place of its own is left out here, so it is
                // neither drawn nor hit.
                if (placed) graphics.push_back({g, rect});
            } else if (selectables) {
                if (auto* s = dynamic_cast<Selectable*>(c.get())) selectables->push_back(s);
            }
        }
    });
}

Graphic* UiSystem::Raycast(Vec2 screen) const {
    Graphic* top = nullptr;
    std::vector<Placed>& graphics = graphics_;
    for (Canvas* canvas : Canvases()) {
        graphics.clear();
        Collect(*canvas, graphics, nullptr);
        // Rectangles are in canvas units, so the pixel position is converted for each canvas. At
        // scale 2, pixel (200, 100) is tested as (100, 50).
        const Vec2 point = screen / canvas->ScaleFactor();
        // The search doesn't stop at the first hit: later graphics and later canvases are on top,
        // so the last match wins.
        for (const Placed& p : graphics)
            if (p.graphic->raycastTarget && p.rect.Contains(point)) top = p.graphic;
    }
    return top;
}

void UiSystem::Draw(Gui& gui) const {
    std::vector<Placed>& graphics = graphics_;
    std::vector<Selectable*>& selectables = selectables_;
    const float height = static_cast<float>(gui.ScreenHeight());
    for (Canvas* canvas : Canvases()) {
        graphics.clear();
        selectables.clear();
        Collect(*canvas, graphics, &selectables);
        // Tints first: a button may come after the graphic it tints.
        for (const Placed& p : graphics) p.graphic->tint_ = Color{1.0f, 1.0f, 1.0f, 1.0f};
        // Starting from white on each draw drops the tint of a selectable that was disabled or
        // changed its target. If two target the same graphic, the later one in the tree wins.
        for (const Selectable* s : selectables)
            if (Graphic* g = s->TintedGraphic()) g->tint_ = s->StateTint();
        const float scale = canvas->ScaleFactor();
        for (const Placed& p : graphics) {
            const LayoutRect& r = p.rect;
            // Layout counts y from the bottom, the draw list from the top. With height 1080 and
            // scale 2, a rectangle at y 10 and 40 high gets its top at 1080 - 50 * 2 = 980 and is
            // 80 pixels high.
            p.graphic->Draw(gui, {r.x * scale, height - (r.y + r.height) * scale, r.width * scale, r.height * scale}, scale);
        }
    }
}

// Forgets the old scene's objects without sending exit or up. A pointer still held through the
// load sends no drag, up or click until a new press.
void UiSystem::SceneLoaded() {
    hovered_.clear();
    pressed_ = nullptr;
    clickTarget_ = nullptr;
    dragTarget_ = nullptr;
    pressing_ = false;
}

void UiSystem::DeliverPointer() {
    const InputSystem* input = world_.GetSystem<InputSystem>();
    if (!input) return;
    PointerEvent e;
    e.position = input->PointerPosition();
    e.pressPosition = pressing_ ? pressPosition_ : e.position;
    e.delta = e.position - lastPosition_;
    // A covered pointer hits nothing, so UpdateHover sends exits to all that was hovered.
    Graphic* top = input->PointerCovered() ? nullptr : Raycast(e.position);
    SceneObject* hit = top ? &top->Owner() : nullptr;

    UpdateHover(hit, e);
    if (input->PointerCovered()) {
        // A press under the cover begins nothing; one that began before it ends on nothing.
        pressing_ = false;
    } else if (input->PointerPressed()) {
        Press(hit, e);
    } else if (pressing_ && input->PointerHeld() && e.delta != Vec2{0.0f}) {
        e.pressPosition = pressPosition_;
        Send<IDragHandler>(world_, dragTarget_.Get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
    } else if (input->PointerReleased() && pressing_) {
        e.pressPosition = pressPosition_;
        Release(hit, e);
    }
    // Updated whether or not an event went out, so a drag's delta is the movement since the last
    // call: positions 100, 104, 109 give 4, then 5.
    lastPosition_ = e.position;
}

void UiSystem::UpdateHover(SceneObject* hit, const PointerEvent& e) {
    std::vector<Ref<SceneObject>> now;
    // The chain runs from the hit object to the root. Moving between two children of one panel
    // leaves the panel in both lists, so it hears neither exit nor enter.
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) now.emplace_back(t->Owner());
    auto contains = [](const std::vector<Ref<SceneObject>>& list, const Ref<SceneObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    for (const Ref<SceneObject>& o : hovered_)
        if (o && !contains(now, o))
            Send<IPointerExitHandler>(world_, o.Get(), "OnPointerExited", [&](IPointerExitHandler& h) { h.OnPointerExited(e); });
    // Walked backwards so that ancestors are entered before their children; exits above go from
    // the child upwards.
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (!contains(hovered_, *it))
            Send<IPointerEnterHandler>(world_, it->Get(), "OnPointerEntered", [&](IPointerEnterHandler& h) { h.OnPointerEntered(e); });
    hovered_ = std::move(now);
}

void UiSystem::Press(SceneObject* hit, const PointerEvent& e) {
    pressing_ = true;
    pressPosition_ = e.position;
    SceneObject* down = HandlerObject<IPointerDownHandler>(hit);
    SceneObject* click = HandlerObject<IPointerClickHandler>(hit);
    // With no down handler, the click handler's object takes the press, so its up handlers still
    // hear the release. The three targets may be different objects.
    pressed_ = down ? down : click;
    clickTarget_ = click;
    dragTarget_ = HandlerObject<IDragHandler>(hit);
    Send<IPointerDownHandler>(world_, down, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void UiSystem::Release(SceneObject* hit, const PointerEvent& e) {
    pressing_ = false;
    SceneObject* pressed = pressed_.Get();
    SceneObject* click = clickTarget_.Get();
    // Cleared before the handlers run, so code they call finds no press in progress. Up goes out
    // before the click, so a Button that got the press has left its pressed state when onClick
    // runs.
    pressed_ = nullptr;
    clickTarget_ = nullptr;
    dragTarget_ = nullptr;
    Send<IPointerUpHandler>(world_, pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the release over the same handler as the press.
    if (click && HandlerObject<IPointerClickHandler>(hit) == click)
        Send<IPointerClickHandler>(world_, click, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}

}  // namespace gloam
