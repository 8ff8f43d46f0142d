/*
 * Checks how a RectTransform turns anchors, pivot, position and size into a rectangle, and how
 * that rectangle maps to screen pixels. Layout counts y upward from the bottom left, while
 * ScreenRect counts down from the top left. The second test changes the canvas scale and then the
 * screen size on live objects, so its steps build on one another.
 */
#include <gtest/gtest.h>

#include "engine/platform/display.h"
#include "tests/engine/ui/ui_test_support.h"

namespace gloam::test {
namespace {

class Layout : public UiTest {};

TEST_F(Layout, AnchorsPivotSizeAndPositionPlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        LayoutRect expected;  ///< in a 400 x 200 parent at (100, 50)
    };
    // In the stretched case the anchors span the whole 400 x 200 parent and sizeDelta shrinks that
    // to 380 x 190. The central pivot shares the loss between both sides, so the corner lands at
    // (110, 55).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 140, 40, 20}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {40, 20}, {110, 55, 40, 20}},
        {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 20}, {460, 230, 40, 20}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        {"stretched across, pinned to the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}, {100, 210, 400, 30}},
    };
    SceneObject& parent = Widget("Panel", {100, 50}, {400, 200});
    for (const Case& c : cases) {
        SceneObject& o = Make(c.name, &parent);
        auto& r = o.AddComponent<RectTransform>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.anchoredPosition;
        r.sizeDelta = c.sizeDelta;
        EXPECT_EQ(r.Rect(), c.expected) << c.name;
    }
}

TEST_F(Layout, ScreenPointsBecomeLocalPointsFromThePivotAndFollowTheCanvasScale) {
    SceneObject& o = Widget("Stick", {100, 100}, {200, 100});
    auto& r = *o.GetComponent<RectTransform>();
    // Moving the pivot to the centre would shift the rectangle, so the position changes with it:
    // 200 - 0.5 * 200 keeps the left edge at 100.
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {200, 150};  // the pivot's place; the rectangle is (100, 100)-(300, 200)
    EXPECT_EQ(r.ScreenPointToLocalPoint({200, 150}), Vec2(0, 0));
    EXPECT_EQ(r.ScreenPointToLocalPoint({300, 100}), Vec2(100, -50));
    EXPECT_TRUE(r.ContainsScreenPoint({101, 101}));
    // The right edge itself, x = 300, is already outside.
    EXPECT_FALSE(r.ContainsScreenPoint({300, 150}));
    // The screen rectangle of the draw list counts from the top left.
    EXPECT_EQ(r.ScreenRect(), (GuiRect{100, 720 - 200, 200, 100}));

    // A canvas made for a 360-pixel-high screen doubles everything on the 720-pixel screen.
    canvas.referenceHeight = 360;
    EXPECT_EQ(canvas.ScaleFactor(), 2.0f);
    EXPECT_EQ(canvas.Rect(), (LayoutRect{0, 0, 640, 360}));
    // The pivot at (200, 150) canvas units is now at (400, 300) pixels.
    EXPECT_EQ(r.ScreenPointToLocalPoint({400, 300}), Vec2(0, 0));
    EXPECT_EQ(r.ScreenRect(), (GuiRect{200, 720 - 400, 400, 200}));

    // The layout follows the screen when its size changes.
    canvas.referenceHeight = 0;
    world.GetSystem<Display>()->ReportSize(800, 600);
    auto& stretched = Make("Full", &canvasObject).AddComponent<RectTransform>();
    stretched.anchorMin = {0, 0};
    stretched.anchorMax = {1, 1};
    stretched.sizeDelta = {0, 0};
    // With no reference height one canvas unit is one pixel again.
    EXPECT_EQ(stretched.Rect(), (LayoutRect{0, 0, 800, 600}));
}

}  // namespace
}  // namespace gloam::test
