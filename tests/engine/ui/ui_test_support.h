#pragma once

// What the widget tests share: a canvas over the default 1280 x 720 screen, widgets made in code,
// and a pointer driven through the input as the window or a script would drive it.

#include <string>

#include "engine/ui/gui.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "tests/engine/core/core_test_support.h"

namespace gloam::test {

class UiTest : public CoreTest {
protected:
    UiTest() : canvasObject(Make("Canvas")), canvas(canvasObject.AddComponent<Canvas>()) {}

    // A widget of `size` whose bottom-left corner is at `at` (canvas units from the bottom left).
    SceneObject& Widget(std::string name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = Make(std::move(name), parent ? parent : &canvasObject);
        auto& r = o.AddComponent<RectTransform>();
        r.anchorMin = r.anchorMax = Vec2{0.0f};
        r.pivot = Vec2{0.0f};
        r.anchoredPosition = at;
        r.sizeDelta = size;
        return o;
    }
    Image& ImageWidget(std::string name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        return Widget(std::move(name), at, size, parent).AddComponent<Image>();
    }

    // Pointer steps, one frame each, in screen pixels from the bottom left.
    void MoveTo(Vec2 p) {
        runtime.GetInput().FeedPointerMove(p);
        Step();
    }
    void PressAt(Vec2 p) {
        runtime.GetInput().FeedPointerMove(p);
        runtime.GetInput().FeedPointerButton(true);
        Step();
    }
    void ReleaseAt(Vec2 p) {
        runtime.GetInput().FeedPointerMove(p);
        runtime.GetInput().FeedPointerButton(false);
        Step();
    }
    void Click(Vec2 p) {
        PressAt(p);
        ReleaseAt(p);
    }

    const Gui& LastPass() const { return world.GetSystem<GuiSystem>()->LastPass(); }

    SceneObject& canvasObject;
    Canvas& canvas;
};

}  // namespace gloam::test
