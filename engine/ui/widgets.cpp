/*
 * Implements the widget components: layout rectangles, canvases, the graphics that draw, and the
 * buttons and sliders that react to the pointer. A rectangle is computed on request from the
 * parent's, up to a canvas or the screen, and is not cached, so a changed anchor counts at the
 * next query. Pointer callbacks only set flags or values; the look follows when UiSystem::Draw
 * asks a Selectable for its tint and the graphics multiply it into their colour. A slider shows
 * its value by moving the anchors of its fill and handle, which the same layout then turns into
 * rectangles.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/platform/display.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"

namespace gloam {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The canvas an object's widgets belong to: the nearest ancestor (or the object itself) with one.
Canvas* CanvasOf(const SceneObject& o) { return o.GetComponentInParent<Canvas>(); }

// On no canvas a unit is one pixel, which agrees with RectTransform::Rect laying such a widget out
// against the screen in pixels.
float ScaleOf(const Canvas* canvas) { return canvas ? canvas->ScaleFactor() : 1.0f; }

// The screen of the widget's own world, in pixels.
Vec2 ScreenSize(const Component& c) {
    // A world without a Display gets the default size, so layout still has a screen to work with.
    const Display* d = c.GetWorld().GetSystem<Display>();
    return d ? Vec2(static_cast<float>(d->Width()), static_cast<float>(d->Height()))
             : Vec2(static_cast<float>(Display::kDefaultWidth), static_cast<float>(Display::kDefaultHeight));
}

}  // namespace

void RectTransform::Describe(Schema& s) {
    s.Field("anchorMin", anchorMin);
    s.Field("anchorMax", anchorMax);
    s.Field("pivot", pivot);
    s.Field("anchoredPosition", anchoredPosition);
    s.Field("sizeDelta", sizeDelta);
}

LayoutRect RectTransform::Rect() const {
    const SceneObject& self = Owner();
    LayoutRect parent;
    bool found = false;
    for (const Transform* t = self.GetTransform().Parent(); t && !found; t = t->Parent()) {
        const SceneObject& o = t->Owner();
        // Ancestors with neither component are skipped. One with both counts as a canvas, because
        // a canvas ignores its own layout fields.
        if (const auto* r = o.GetComponent<RectTransform>(); r && !o.GetComponent<Canvas>()) {
            parent = r->Rect();
            found = true;
        } else if (const auto* c = o.GetComponent<Canvas>()) {
            parent = c->Rect();
            found = true;
        }
    }
    if (!found) {
        // A widget on no canvas lays out against the screen in pixels.
        const Vec2 screen = ScreenSize(*this);
        parent = {0.0f, 0.0f, screen.x, screen.y};
    }
    // The canvas's own rectangle is the screen, whatever its layout fields say.
    if (const auto* c = self.GetComponent<Canvas>()) return c->Rect();
    return RectIn(parent);
}

// In a parent of 800 by 600 at the origin, with anchors (0, 0) and (1, 0), a centred pivot,
// position (0, 30) and size delta (-20, 40), the anchors span 800 by 0 and the size is 780 by 40.
// The reference point is (400, 0), so the minimum corner is (400 - 390, 30 - 20) = (10, 10).
LayoutRect RectTransform::RectIn(const LayoutRect& parent) const {
    const Vec2 pmin = parent.Min();
    const Vec2 psize = parent.Size();
    const Vec2 amin = pmin + anchorMin * psize;
    const Vec2 amax = pmin + anchorMax * psize;
    const Vec2 size = (amax - amin) + sizeDelta;
    const Vec2 reference = amin + (amax - amin) * pivot;
    const Vec2 min = reference + anchoredPosition - pivot * size;
    return {min.x, min.y, size.x, size.y};
}

Canvas* RectTransform::GetCanvas() const { return CanvasOf(Owner()); }

Vec2 RectTransform::ScreenPointToLocalPoint(Vec2 screen) const {
    const LayoutRect r = Rect();
    const Vec2 pivotPoint = r.Min() + pivot * r.Size();
    // The screen point is scaled to canvas units before the pivot is subtracted. At scale 2 with
    // the pivot at (400, 30), pixel (820, 80) becomes (410, 40), then (10, 10).
    return screen / ScaleOf(GetCanvas()) - pivotPoint;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const { return Rect().Contains(screen / ScaleOf(GetCanvas())); }

GuiRect RectTransform::ScreenRect() const {
    const LayoutRect r = Rect();
    const float scale = ScaleOf(GetCanvas());
    const float height = ScreenSize(*this).y;
    // The same mapping as in UiSystem::Draw; the two must agree for this to be where the widget is
    // drawn.
    return {r.x * scale, height - (r.y + r.height) * scale, r.width * scale, r.height * scale};
}

void Canvas::Describe(Schema& s) {
    s.Field("sortOrder", sortOrder);
    s.Field("referenceHeight", referenceHeight);
}

void Canvas::OnEnable() {
    if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

float Canvas::ScaleFactor() const {
    // Written as a negation so that NaN is caught along with zero and negative heights; none of
    // them reaches the division.
    if (!(referenceHeight > 0.0f)) return 1.0f;
    // A screen 1080 pixels high with a reference height of 720 gives 1.5, so a 1920 by 1080 screen
    // is 1280 by 720 units. Width has no part in the scale; a wider screen just has more units
    // across.
    return ScreenSize(*this).y / referenceHeight;
}

LayoutRect Canvas::Rect() const {
    const float scale = ScaleFactor();
    const Vec2 screen = ScreenSize(*this);
    return {0.0f, 0.0f, screen.x / scale, screen.y / scale};
}

void Graphic::Describe(Schema& s) {
    s.Field("color", color);
    s.Field("raycastTarget", raycastTarget);
}

// The tint is the one left by the latest UiSystem::Draw, so a state change shows here only after
// the next draw.
Color Graphic::DrawnColor() const { return Multiply(color, tint_); }

RectTransform* Graphic::Layout() const { return Owner().GetComponent<RectTransform>(); }

void Image::Describe(Schema& s) {
    Graphic::Describe(s);
    s.Field("sprite", sprite);
}

void Image::Draw(Gui& gui, const GuiRect& rect, float) const {
    GuiCommand c;
    c.rect = rect;
    c.kind = GuiCommand::Kind::Texture;
    c.texture = sprite;
    c.color = DrawnColor();
    gui.AddCommand(std::move(c));
}

void Text::Describe(Schema& s) {
    Graphic::Describe(s);
    s.Field("text", text);
    s.Field("font", font);
    s.Field("fontSize", fontSize);
    s.Field("alignment", alignment);
    s.Field("wordWrap", wordWrap);
}

void Text::Draw(Gui& gui, const GuiRect& rect, float scale) const {
    GuiCommand c;
    c.rect = rect;
    GuiStyle style;
    style.font = font;
    // A size of 14 at scale 1.5 becomes 21. The minimum of 1 keeps a tiny scale from rounding a
    // real size down to 0, which would ask for the skin's size instead.
    style.fontSize = fontSize > 0 ? std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale))) : 0;
    style.normalTextColor = DrawnColor();
    // Both colours are the same, so a label doesn't change colour under the pointer.
    style.hoverTextColor = style.normalTextColor;
    style.alignment = alignment;
    style.wordWrap = wordWrap;
    c.kind = GuiCommand::Kind::Label;
    c.text = text;
    c.style = gui.KeepStyle(std::move(style));
    gui.AddCommand(std::move(c));
}

void ColorBlock::Describe(Schema& s) {
    s.Field("normalColor", normalColor);
    s.Field("highlightedColor", highlightedColor);
    s.Field("pressedColor", pressedColor);
    s.Field("disabledColor", disabledColor);
    s.Field("colorMultiplier", colorMultiplier);
}

void Selectable::Describe(Schema& s) {
    s.Field("interactable", interactable);
    s.Field("colors", colors);
    s.Field("targetGraphic", targetGraphic);
}

// A disabled component is not sent the up or exit that would clear these flags, so it would
// otherwise come back looking pressed or highlighted.
void Selectable::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
}

// The flags follow the pointer even while `interactable` is false, so switching it back on shows
// the right state at once.
void Selectable::OnPointerDown(const PointerEvent&) { pointerDown_ = true; }
void Selectable::OnPointerUp(const PointerEvent&) { pointerDown_ = false; }
void Selectable::OnPointerEntered(const PointerEvent&) { pointerInside_ = true; }
void Selectable::OnPointerExited(const PointerEvent&) { pointerInside_ = false; }

// The order sets the priority: disabled hides the pointer states, and pressed wins over
// highlighted, so a button held while the pointer slides off it still looks pressed.
Selectable::State Selectable::CurrentState() const {
    if (!interactable) return State::Disabled;
    if (pointerDown_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

Color Selectable::StateTint() const {
    Color tint = colors.normalColor;
    switch (CurrentState()) {
        case State::Normal: break;
        case State::Highlighted: tint = colors.highlightedColor; break;
        case State::Pressed: tint = colors.pressedColor; break;
        case State::Disabled: tint = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    // The multiplier applies to alpha too, and each channel is capped at 1: with 1.5, a pressed
    // 0.78 gives 1.17 and ends as 1, while a disabled alpha of 0.5 becomes 0.75.
    return {std::min(tint.r * m, 1.0f), std::min(tint.g * m, 1.0f), std::min(tint.b * m, 1.0f), std::min(tint.a * m, 1.0f)};
}

Graphic* Selectable::TintedGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return Owner().GetComponent<Graphic>();
}

void Button::Describe(Schema& s) {
    Selectable::Describe(s);
    s.Field("onClick", onClick);
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

void Button::Press() {
    // Checked at the click, not at the press, so a button made non-interactable while held runs
    // nothing.
    if (Usable()) onClick.Invoke();
}

void Slider::Describe(Schema& s) {
    Selectable::Describe(s);
    s.Field("minValue", minValue);
    s.Field("maxValue", maxValue);
    // Bound to value_ itself, so a value written through the schema skips the clamp and the event
    // in Assign; UpdateVisuals in OnStart then places the fill and handle.
    s.Field("value", value_);
    s.Field("fillRect", fillRect);
    s.Field("handleRect", handleRect);
    s.Field("onValueChanged", onValueChanged);
}

bool Slider::Assign(float value) {
    // NaN would pass through the clamp and never equal value_, so each call would count as a
    // change.
    if (std::isnan(value)) return false;
    // The limits may be given in reverse, such as 10 to 0, but std::clamp needs them in order.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    const float clamped = std::clamp(value, lo, hi);
    // Compared after clamping: a slider already at its maximum of 1 that is set to 5 has not
    // changed, so no event runs.
    if (clamped == value_) return false;
    value_ = clamped;
    UpdateVisuals();
    return true;
}

void Slider::SetValue(float value) {
    if (Assign(value)) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) { Assign(value); }

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Works for reversed limits as well: from 10 to 0, a value of 7 gives -3 / -10 = 0.3. Equal
    // limits return above, before the division by zero.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// Only the horizontal anchors are written; vertical anchors, offsets and sizes stay as laid out.
// At 0.25 on a parent 200 units wide, the fill's anchors span 50 units.
void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

void Slider::SetFromScreen(Vec2 screen) {
    // Along the track: the handle's parent when there is a handle, else the slider itself.
    const RectTransform* track = nullptr;
    if (const RectTransform* handle = handleRect.Get())
        if (const Transform* parent = handle->Owner().GetTransform().Parent())
            track = parent->Owner().GetComponent<RectTransform>();
    if (!track) track = Owner().GetComponent<RectTransform>();
    if (!track) return;
    const LayoutRect r = track->Rect();
    // An empty track has no position to read, and dividing by its width would fail.
    if (r.width <= 0.0f) return;
    const Canvas* canvas = track->GetCanvas();
    const float x = screen.x / (canvas ? canvas->ScaleFactor() : 1.0f);
    // With the track at x 100 and 200 wide, screen x 300 at scale 2 is 150 units, so t is 0.25 and
    // a range of 0 to 8 gives 2. Past either end the value stays at the limit.
    const float t = std::clamp((x - r.x) / r.width, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    // The value jumps to the pointer at the press, without waiting for a drag.
    if (Usable()) SetFromScreen(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (Usable()) SetFromScreen(e.position);
}


// A new widget type needs its own line here to be known to the registry by name.
void RegisterUiTypes(TypeRegistry& registry) {
    registry.AddComponent<RectTransform>("RectTransform");
    registry.AddComponent<Canvas>("Canvas");
    registry.AddComponent<Graphic>("Graphic");
    registry.AddComponent<Image>("Image");
    registry.AddComponent<Text>("Text");
    registry.AddComponent<Selectable>("Selectable");
    registry.AddComponent<Button>("Button");
    registry.AddComponent<Slider>("Slider");
    registry.AddComponent<TouchButton>("TouchButton");
}

}  // namespace gloam
