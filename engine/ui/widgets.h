#pragma once

#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/math.h"
#include "engine/ui/gui.h"
#include "engine/ui/pointer_events.h"
#include "engine/core/scene_event.h"

namespace gloam {

class Canvas;

// A rectangle of the widget layout: canvas units from the bottom left of the canvas.
struct LayoutRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vec2 Min() const { return {x, y}; }
    Vec2 Size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const LayoutRect&) const = default;
};

// Where a widget sits in its parent's rectangle. The anchors are fractions of the parent's rectangle
// (0 left or bottom, 1 right or top); equal anchors pin a point, different ones stretch. The pivot is
// a fraction of the widget's own rectangle; the anchored position moves the pivot away from the
// anchors' reference point, and the size delta is the size beyond what the anchors span (so with
// equal anchors it is the size). The parent is the nearest ancestor with a RectTransform, or the
// canvas, whose rectangle is the whole screen. The object's Transform does not move widgets.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};  ///< canvas units
    Vec2 sizeDelta{100.0f, 100.0f};     ///< canvas units

    void Describe(Schema& s) override;

    LayoutRect Rect() const;
    // The rectangle this layout gives inside a parent rectangle.
    LayoutRect RectIn(const LayoutRect& parent) const;
    Vec2 Size() const { return Rect().Size(); }
    // The canvas this widget is drawn on; null when it is on none.
    Canvas* GetCanvas() const;
    // The screen point (pixels from the bottom left) as a point of this rectangle, in canvas units
    // relative to the pivot. Always succeeds on the screen-space canvases of this engine.
    Vec2 ScreenPointToLocalPoint(Vec2 screen) const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // The rectangle in screen pixels from the top left, as the draw list keeps it.
    GuiRect ScreenRect() const;
};

// The root of a tree of widgets drawn over the screen. Its rectangle is the whole screen; with a
// reference height set, one canvas unit is screen height / referenceHeight pixels, so a layout made
// for one screen scales with the screen's height.
class Canvas : public Component {
public:
    int sortOrder = 0;            ///< canvases draw and take the pointer in this order, higher on top
    float referenceHeight = 0.0f; ///< [Limit: >= 0] 0: one canvas unit is one pixel

    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    float ScaleFactor() const;
    // The screen in canvas units.
    LayoutRect Rect() const;
};

// A widget that draws: an image or a text. Only graphics catch the pointer, and only where
// `raycastTarget` is on. A graphic needs a RectTransform on its object, except on the canvas object
// itself, where it covers the screen.
class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    void Describe(Schema& s) override;
    // The colour drawn: `color` times the tint of a button or slider that targets this graphic.
    Color DrawnColor() const;
    RectTransform* Layout() const;
    // Adds the graphic to the draw list at `rect` (screen pixels from the top left); `scale` is the
    // canvas's pixels per unit.
    virtual void Draw(Gui& gui, const GuiRect& rect, float scale) const = 0;

private:
    friend class UiSystem;
    friend class Selectable;
    Color tint_{1.0f, 1.0f, 1.0f, 1.0f};
};

// A picture, tinted by `color`; without a picture, a solid rectangle of `color`.
class Image : public Graphic {
public:
    Ref<Texture> sprite;

    void Describe(Schema& s) override;
    void Draw(Gui& gui, const GuiRect& rect, float scale) const override;
};

// A text label. The font size is in canvas units (scaled with the canvas); 0 takes the skin's size.
class Text : public Graphic {
public:
    std::string text;
    std::string font;  ///< a font of the content's fonts/ folder, without extension; empty: the default
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;

    void Describe(Schema& s) override;
    void Draw(Gui& gui, const GuiRect& rect, float scale) const override;
};

// The tints of a button or slider in each of its states; the drawn colour is the graphic's colour
// times the tint of the state, times the multiplier.
struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;

    void Describe(Schema& s);
    bool operator==(const ColorBlock&) const = default;
};

// What buttons and sliders share: the interactable flag, the colour set and the pointer states
// that pick a colour. The target graphic is the one tinted; empty, the first graphic of the object.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    void Describe(Schema& s) override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerEntered(const PointerEvent& e) override;
    void OnPointerExited(const PointerEvent& e) override;

    State CurrentState() const;
    Color StateTint() const;
    Graphic* TintedGraphic() const;

protected:
    bool Usable() const { return IsLive() && interactable; }
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

// A button: a press and a release over it, while it is live and interactable, runs onClick.
class Button : public Selectable, public IPointerClickHandler {
public:
    SceneEvent<> onClick;

    void Describe(Schema& s) override;
    void OnPointerClick(const PointerEvent& e) override;
    // Clicks it as the pointer would (for tools and tests); nothing when it is not usable.
    void Press();
};

// A value between minValue and maxValue (0 and 1 unless set), set by dragging along its width. A new
// value runs onValueChanged with it; setting the value it has already runs nothing. The fill (if set)
// stretches from the left to the value and the handle (if set) stands at it.
class Slider : public Selectable, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SceneEvent<float> onValueChanged;

    void Describe(Schema& s) override;
    void OnStart() override { UpdateVisuals(); }

    float Value() const { return value_; }
    // Clamped into [minValue, maxValue]; a value that is not a number is ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    bool Assign(float value);
    void UpdateVisuals();
    void SetFromScreen(Vec2 screen);

    float value_ = 0.0f;
};

void RegisterUiTypes(TypeRegistry& registry);

}  // namespace gloam
