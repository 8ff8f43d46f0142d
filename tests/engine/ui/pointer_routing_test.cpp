#include <gtest/gtest.h>

#include "tests/engine/ui/ui_test_support.h"

namespace gloam::test {
namespace {

// Writes every pointer event it gets into the journal as "Name.Event@x,y".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IDragHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler {
public:
    void OnPointerDown(const PointerEvent& e) override { Note("Down", e.position); }
    void OnPointerUp(const PointerEvent& e) override { Note("Up", e.position); }
    void OnPointerClick(const PointerEvent& e) override { Note("Click", e.position); }
    void OnDrag(const PointerEvent& e) override {
        Note("Drag", e.position);
        lastDelta = e.delta;
        lastPress = e.pressPosition;
    }
    void OnPointerEntered(const PointerEvent& e) override { Note("Enter", e.position); }
    void OnPointerExited(const PointerEvent& e) override { Note("Exit", e.position); }

    Vec2 lastDelta{0.0f};
    Vec2 lastPress{0.0f};

private:
    void Note(const char* what, Vec2 p) const {
        Journal::Add(Owner().Name() + "." + what + "@" + std::to_string(static_cast<int>(p.x)) + "," +
                     std::to_string(static_cast<int>(p.y)));
    }
};

// Only hears presses.
class DownOnly : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEvent&) override { Journal::Add(Owner().Name() + ".DownOnly"); }
};

class PointerRouting : public UiTest {};

TEST_F(PointerRouting, GoesToTheTopWidgetUnderThePointer) {
    // Back and Front overlap in (150..200, 100..150); Front is drawn later, so it is on top.
    ImageWidget("Back", {100, 100}, {100, 50}).Owner().AddComponent<PointerRecorder>();
    ImageWidget("Front", {150, 100}, {100, 50}).Owner().AddComponent<PointerRecorder>();
    Click({175, 120});
    EXPECT_TRUE(Journal::Has("Front.Click@175,120"));
    EXPECT_FALSE(Journal::Has("Back.Down@175,120"));
    Journal::Clear();

    // A widget that does not catch the pointer lets it through to the one below.
    world.Find("Front")->GetComponent<Image>()->raycastTarget = false;
    Click({175, 120});
    EXPECT_TRUE(Journal::Has("Back.Click@175,120"));
    EXPECT_FALSE(Journal::Has("Front.Down@175,120"));
    Journal::Clear();

    // A canvas with a higher sort order is on top of one made later with a lower order.
    world.Find("Front")->GetComponent<Image>()->raycastTarget = true;
    SceneObject& overlay = Make("Overlay");
    overlay.AddComponent<Canvas>().sortOrder = 5;
    canvas.sortOrder = 10;
    ImageWidget("Popup", {0, 0}, {1280, 720}, &overlay).Owner().AddComponent<PointerRecorder>();
    Click({175, 120});
    EXPECT_TRUE(Journal::Has("Front.Click@175,120"));
    EXPECT_FALSE(Journal::Has("Popup.Down@175,120"));
    Journal::Clear();

    // An inactive widget takes nothing.
    world.Find("Front")->SetActive(false);
    canvas.sortOrder = 0;
    Click({175, 120});
    EXPECT_TRUE(Journal::Has("Popup.Click@175,120"));
}

TEST_F(PointerRouting, ACoveredPointerReachesNoWidget) {
    ImageWidget("A", {0, 0}, {100, 100}).Owner().AddComponent<PointerRecorder>();
    auto& input = *world.GetSystem<InputSystem>();
    input.SetPointerCovered(true);
    Click({50, 50});
    for (const auto& line : Journal::Take()) {
        EXPECT_EQ(line.find("Down"), std::string::npos) << line;
        EXPECT_EQ(line.find("Click"), std::string::npos) << line;
    }
    // A press begun before the cover ends on nothing.
    input.SetPointerCovered(false);
    PressAt({50, 50});
    input.SetPointerCovered(true);
    ReleaseAt({50, 50});
    EXPECT_FALSE(Journal::Has("A.Click@50,50"));
    EXPECT_FALSE(Journal::Has("A.Up@50,50"));
}

TEST_F(PointerRouting, UpGoesToThePressedWidgetAndClickNeedsTheReleaseOverIt) {
    ImageWidget("A", {0, 0}, {100, 100}).Owner().AddComponent<PointerRecorder>();
    ImageWidget("B", {200, 0}, {100, 100}).Owner().AddComponent<PointerRecorder>();
    PressAt({50, 50});
    ReleaseAt({250, 50});
    const auto lines = Journal::Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "A.Down@50,50"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "A.Up@250,50"), lines.end());
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("Click"), std::string::npos) << l;
        EXPECT_EQ(l.find("B.Down"), std::string::npos) << l;
    }
}

TEST_F(PointerRouting, DragsGoToTheWidgetPressedOnlyWhenThePointerMoves) {
    auto& stick = ImageWidget("Stick", {0, 0}, {100, 100}).Owner().AddComponent<PointerRecorder>();
    PressAt({50, 50});
    MoveTo({50, 50});
    EXPECT_EQ(Journal::Count("Stick.Drag@50,50"), 0);
    MoveTo({400, 60});  // far outside: the drag stays with the widget pressed
    EXPECT_TRUE(Journal::Has("Stick.Drag@400,60"));
    EXPECT_EQ(stick.lastDelta, Vec2(350, 10));
    EXPECT_EQ(stick.lastPress, Vec2(50, 50));
    ReleaseAt({400, 60});
    Journal::Clear();
    MoveTo({10, 10});
    EXPECT_FALSE(Journal::Has("Stick.Drag@10,10"));
}

TEST_F(PointerRouting, EventsBubbleToTheNearestAncestorWithAHandler) {
    // The zone's handler sits on the panel; the hit is its child image.
    SceneObject& panel = Widget("Zone", {0, 0}, {400, 400});
    panel.AddComponent<PointerRecorder>();
    SceneObject& child = ImageWidget("Knob", {10, 10}, {50, 50}, &panel).Owner();
    child.AddComponent<DownOnly>();
    Click({20, 20});
    // The child takes the press (it has a down handler); the click goes up to the panel.
    EXPECT_TRUE(Journal::Has("Knob.DownOnly"));
    EXPECT_FALSE(Journal::Has("Zone.Down@20,20"));
    EXPECT_TRUE(Journal::Has("Zone.Click@20,20"));
    // A disabled handler does not count: the press bubbles past it.
    Journal::Clear();
    child.GetComponent<DownOnly>()->SetEnabled(false);
    Click({20, 20});
    EXPECT_TRUE(Journal::Has("Zone.Down@20,20"));
}

TEST_F(PointerRouting, EnterAndExitFollowThePointerAcrossWidgets) {
    ImageWidget("A", {0, 0}, {100, 100}).Owner().AddComponent<PointerRecorder>();
    ImageWidget("B", {200, 0}, {100, 100}).Owner().AddComponent<PointerRecorder>();
    MoveTo({50, 50});
    MoveTo({60, 50});
    MoveTo({250, 50});
    MoveTo({600, 600});
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"A.Enter@50,50", "A.Exit@250,50", "B.Enter@250,50", "B.Exit@600,600"}));
}

}  // namespace
}  // namespace gloam::test
