#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/gui.h"
#include "engine/ui/widgets.h"

namespace gloam {

namespace {

// Visits `o` and its active descendants depth first, children in order: the draw order.
template <class F>
void Walk(SceneObject& o, F&& visit) {
    if (!o.ActiveInHierarchy()) return;
    visit(o);
    for (Transform* child : o.GetTransform().Children()) Walk(child->Owner(), visit);
}

// The nearest object from `o` upwards with a live component implementing H.
template <class H>
SceneObject* HandlerObject(SceneObject* o) {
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
        if (!c.IsLive()) return;
        if (auto* h = dynamic_cast<H*>(&c)) call(*h);
    });
}

}  // namespace

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : world_.FindObjectsOfType<Canvas>()) {
        if (!c->IsLive()) continue;
        const Transform* parent = c->Owner().GetTransform().Parent();
        if (parent && parent->Owner().GetComponentInParent<Canvas>()) continue;  // drawn with its root canvas
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

Graphic* UiSystem::Raycast(Vec2 screen) const {
    Graphic* top = nullptr;
    for (Canvas* canvas : Canvases()) {
        Walk(canvas->Owner(), [&](SceneObject& o) {
            for (Graphic* g : o.GetComponents<Graphic>()) {
                if (g->IsLive() && g->raycastTarget && g->ContainsScreenPoint(screen)) top = g;
            }
        });
    }
    return top;
}

void UiSystem::Draw(Gui& gui) const {
    for (Canvas* canvas : Canvases()) {
        // Tints first: a button may come after the graphic it tints.
        Walk(canvas->Owner(), [](SceneObject& o) {
            for (Graphic* g : o.GetComponents<Graphic>()) g->tint_ = Color{1.0f, 1.0f, 1.0f, 1.0f};
        });
        Walk(canvas->Owner(), [](SceneObject& o) {
            for (Selectable* s : o.GetComponents<Selectable>())
                if (s->IsLive())
                    if (Graphic* g = s->TintedGraphic()) g->tint_ = s->StateTint();
        });
        Walk(canvas->Owner(), [&](SceneObject& o) {
            for (Graphic* g : o.GetComponents<Graphic>())
                if (g->IsLive()) g->Draw(gui, *canvas);
        });
    }
}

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
    Graphic* top = Raycast(e.position);
    SceneObject* hit = top ? &top->Owner() : nullptr;

    UpdateHover(hit, e);
    if (input->PointerPressed()) {
        Press(hit, e);
    } else if (pressing_ && input->PointerHeld() && e.delta != Vec2{0.0f}) {
        e.pressPosition = pressPosition_;
        Send<IDragHandler>(world_, dragTarget_.Get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
    } else if (input->PointerReleased() && pressing_) {
        e.pressPosition = pressPosition_;
        Release(hit, e);
    }
    lastPosition_ = e.position;
}

void UiSystem::UpdateHover(SceneObject* hit, const PointerEvent& e) {
    std::vector<Ref<SceneObject>> now;
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) now.emplace_back(t->Owner());
    auto contains = [](const std::vector<Ref<SceneObject>>& list, const Ref<SceneObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    for (const Ref<SceneObject>& o : hovered_)
        if (o && !contains(now, o))
            Send<IPointerExitHandler>(world_, o.Get(), "OnPointerExited", [&](IPointerExitHandler& h) { h.OnPointerExited(e); });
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
    pressed_ = down ? down : click;
    clickTarget_ = click;
    dragTarget_ = HandlerObject<IDragHandler>(hit);
    Send<IPointerDownHandler>(world_, down, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void UiSystem::Release(SceneObject* hit, const PointerEvent& e) {
    pressing_ = false;
    SceneObject* pressed = pressed_.Get();
    SceneObject* click = clickTarget_.Get();
    pressed_ = nullptr;
    clickTarget_ = nullptr;
    dragTarget_ = nullptr;
    Send<IPointerUpHandler>(world_, pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the release over the same handler as the press.
    if (click && HandlerObject<IPointerClickHandler>(hit) == click)
        Send<IPointerClickHandler>(world_, click, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}

}  // namespace gloam
