/*
 * Exercises buttons, sliders, text, images and touch buttons through the running frame loop: a
 * test builds widgets on the shared canvas, feeds input or sets values, steps frames, then checks
 * listener counters, the draw commands of the last pass or the state that Input reports.
 * ClickCounter is the usual receiver, reached through listeners bound in code or calls wired by
 * name. Order matters throughout, because fed input takes effect only when a frame is stepped, and
 * a touch button's press reaches Input one frame later still.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/touch_controls.h"
#include "tests/engine/ui/ui_test_support.h"

namespace gloam::test {
namespace {

// Counts clicks; its operations are reachable by name for wired events.
class ClickCounter : public Component {
public:
    int shows = 0;
    int values = 0;
    // Starts at a value no test sends, so a call that never arrived can be told from one that did.
    float last = -1.0f;
    // Must be set before ShowOnce runs, which dereferences it.
    Ref<Button> button;

    void Describe(Schema& s) override {
        // Only these three can be wired by name. Show takes no argument, while Refresh and Move
        // receive the value of the event; ShowOnce and Throw are reached by member pointer.
        s.Method("Show", &ClickCounter::Show);
        s.Message("Refresh", &ClickCounter::Refresh);
        s.Message("Move", &ClickCounter::Move);
    }
    void Move(Vec2 v) { moved = v; }
    Vec2 moved{-1.0f};
    void Show() { ++shows; }
    void Refresh(float v) {
        ++values;
        last = v;
    }
    // Takes itself off the button while the click runs, as a one-time start button does.
    void ShowOnce() {
        ++shows;
        button->onClick.RemoveListener(*this, &ClickCounter::ShowOnce);
    }
    // The text is what the test later looks for in the error log.
    void Throw() { throw std::runtime_error("broken handler"); }
};

class Widgets : public UiTest {
protected:
    // Puts the button on the same object as its image, which takes the pointer hit and shows the
    // state colours. It covers 100 x 40 units from its corner, so a click at (10, 10) hits a
    // button placed at the origin.
    Button& MakeButton(std::string name, Vec2 at) {
        Image& image = ImageWidget(std::move(name), at, {100, 40});
        return image.Owner().AddComponent<Button>();
    }
};

TEST_F(Widgets, AButtonListenerIsRemovedOneOccurrenceAtATime) {
    Button& button = MakeButton("Continue", {0, 0});
    auto& counter = Make("Menu").AddComponent<ClickCounter>();
    button.onClick.AddListener(counter, &ClickCounter::Show);
    button.onClick.AddListener(counter, &ClickCounter::Show);
    Click({10, 10});
    EXPECT_EQ(counter.shows, 2);

    // The listener was added twice, so one removal still leaves one call per click.
    EXPECT_TRUE(button.onClick.RemoveListener(counter, &ClickCounter::Show));
    EXPECT_EQ(button.onClick.ListenerCount(), 1u);
    Click({10, 10});
    EXPECT_EQ(counter.shows, 3);

    // Another method of the same target is another listener.
    EXPECT_FALSE(button.onClick.RemoveListener(counter, &ClickCounter::ShowOnce));
    EXPECT_TRUE(button.onClick.RemoveListener(counter, &ClickCounter::Show));
    // Nothing is left to remove, and the result says so instead of failing.
    EXPECT_FALSE(button.onClick.RemoveListener(counter, &ClickCounter::Show));
    Click({10, 10});
    EXPECT_EQ(counter.shows, 3);
}

TEST_F(Widgets, ListenersMayRemoveThemselvesAndBrokenOrDestroyedOnesDoNotStopTheRest) {
    Button& button = MakeButton("Start", {0, 0});
    auto& counter = Make("Menu").AddComponent<ClickCounter>();
    counter.button = &button;
    auto& gone = Make("Gone").AddComponent<ClickCounter>();
    // The throwing listener comes first, so the later ones can run only if its exception is caught
    // around that single call.
    button.onClick.AddListener(counter, &ClickCounter::Throw);
    button.onClick.AddListener(counter, &ClickCounter::ShowOnce);
    button.onClick.AddListener(gone, &ClickCounter::Show);
    int lambdaCalls = 0;
    const ListenerId id = button.onClick.AddListener([&] { ++lambdaCalls; });
    // The target goes away before the click while its listener is still registered; the click must
    // skip it and go on to the lambda.
    Destroy(gone.Owner());
    Step();

    Click({10, 10});
    EXPECT_EQ(counter.shows, 1);
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "broken handler"), 1);
    Click({10, 10});
    EXPECT_EQ(counter.shows, 1) << "the listener that removed itself ran again";
    EXPECT_EQ(lambdaCalls, 2);
    // A lambda has no target and method to match, so the id returned by AddListener is the handle
    // for removing it.
    EXPECT_TRUE(button.onClick.RemoveListener(id));
    EXPECT_FALSE(button.onClick.RemoveListener(id));
}

TEST_F(Widgets, AButtonClicksOnlyWhileLiveAndInteractable) {
    Button& button = MakeButton("Quit", {0, 0});
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    // The two blocks are tried one at a time: first an enabled button that is not interactable,
    // then an interactable one that is disabled.
    button.interactable = false;
    Click({10, 10});
    button.interactable = true;
    button.SetEnabled(false);
    Click({10, 10});
    EXPECT_EQ(clicks, 0);
    button.SetEnabled(true);
    Click({10, 10});
    EXPECT_EQ(clicks, 1);
    // Paused games still take clicks: the pause menu is made of buttons.
    world.Clock().timeScale = 0.0f;
    Click({10, 10});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Widgets, CallsWiredInTheSceneReachOperationsByName) {
    Button& button = MakeButton("Close", {0, 0});
    auto& target = Make("Screen").AddComponent<ClickCounter>();
    button.onClick.calls.push_back({&target, "Show"});
    // An unknown name is not rejected when wired; it shows up as a warning when the click invokes
    // it.
    button.onClick.calls.push_back({&target, "NoSuchThing"});
    Click({10, 10});
    EXPECT_EQ(target.shows, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "NoSuchThing"), 1);

    Slider& slider = ImageWidget("Volume", {300, 0}, {200, 20}).Owner().AddComponent<Slider>();
    slider.onValueChanged.calls.push_back({&target, "Refresh"});
    slider.onValueChanged.calls.push_back({&target, "Show"});  // no argument: the value is dropped
    slider.SetValue(0.25f);
    EXPECT_EQ(target.values, 1);
    EXPECT_EQ(target.last, 0.25f);
    // One call came from the button click and one from the slider.
    EXPECT_EQ(target.shows, 2);

    // A joystick's 2D output reaches a 2D operation.
    SceneEvent<Vec2> output;
    output.calls.push_back({&target, "Move"});
    output.Invoke({0.5f, -1.0f});
    EXPECT_EQ(target.moved, Vec2(0.5f, -1.0f));
}

TEST_F(Widgets, TheButtonColourSetTintsItsGraphicByState) {
    Button& button = MakeButton("Quality", {0, 0});
    Image& image = *button.Owner().GetComponent<Image>();
    image.color = {1.0f, 0.5f, 1.0f, 1.0f};
    button.colors.normalColor = {1, 1, 1, 1};
    button.colors.highlightedColor = {0.5f, 0.5f, 0.5f, 1};
    button.colors.pressedColor = {0.25f, 0.25f, 0.25f, 1};
    button.colors.disabledColor = {1, 1, 1, 0.5f};
    // The button's image is the only graphic in this test, so its command is the first. Using at()
    // makes a missing command throw instead of reading past the end.
    auto drawn = [&] { return LastPass().Commands().at(0).color; };

    MoveTo({500, 500});
    EXPECT_EQ(drawn(), (Color{1.0f, 0.5f, 1.0f, 1.0f}));
    MoveTo({10, 10});
    // The state colour multiplies the image's own colour channel by channel: (1, 0.5, 1) times 0.5
    // gives (0.5, 0.25, 0.5), with alpha left at 1.
    EXPECT_EQ(drawn(), (Color{0.5f, 0.25f, 0.5f, 1.0f}));
    PressAt({10, 10});
    EXPECT_EQ(drawn(), (Color{0.25f, 0.125f, 0.25f, 1.0f}));
    ReleaseAt({10, 10});
    // The pointer is still over the button here, so the disabled colour must win over the
    // highlighted one.
    button.interactable = false;
    Step();
    EXPECT_EQ(drawn(), (Color{1.0f, 0.5f, 1.0f, 0.5f}));
    // Another colour set shows at once.
    button.interactable = true;
    button.colors = ColorBlock{};
    button.colors.highlightedColor = {0, 1, 0, 1};
    Step();
    // The pointer has not moved since the release, so the new highlighted colour applies: (0, 1,
    // 0) times (1, 0.5, 1).
    EXPECT_EQ(drawn(), (Color{0.0f, 0.5f, 0.0f, 1.0f}));
}

TEST_F(Widgets, TheSliderStaysInItsBoundsAndReportsOnlyNewValues) {
    Image& track = ImageWidget("Slider", {100, 0}, {200, 20});
    Slider& slider = track.Owner().AddComponent<Slider>();
    auto& handle = Widget("Handle", {0, 0}, {10, 20}, &track.Owner()).AddComponent<Image>();
    // The slider moves its handle by setting the handle's horizontal anchors to the value.
    slider.handleRect = handle.Layout();
    std::vector<float> reported;
    slider.onValueChanged.AddListener([&](float v) { reported.push_back(v); });

    // The cases run in order on one slider. 1.5 is clamped to 1, so setting 1 next changes nothing
    // and is not reported; -0.25 is clamped to 0, after which NaN and 0 both leave the value
    // there. That makes three reports from six calls.
    const struct {
        float set;
        float value;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {1.0f, 1.0f}, {-0.25f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        slider.SetValue(c.set);
        EXPECT_EQ(slider.Value(), c.value) << c.set;
    }
    EXPECT_EQ(reported, (std::vector<float>{0.5f, 1.0f, 0.0f}));

    // Pressing and dragging along the track, past both ends.
    PressAt({150, 10});
    // The track runs from x = 100 to 300, so a press at 150 is 50 / 200 of the way along.
    EXPECT_EQ(slider.Value(), 0.25f);
    MoveTo({900, 10});
    EXPECT_EQ(slider.Value(), 1.0f);
    EXPECT_EQ(handle.Layout()->anchorMin.x, 1.0f);
    MoveTo({-50, 10});
    EXPECT_EQ(slider.Value(), 0.0f);
    ReleaseAt({-50, 10});
    slider.SetValueWithoutNotify(0.75f);
    // The last report is still the 0 from the drag past the left end, although the handle has
    // moved to 0.75.
    EXPECT_EQ(reported.back(), 0.0f);
    EXPECT_EQ(handle.Layout()->anchorMax.x, 0.75f);
}

TEST_F(Widgets, WidgetsDrawInHierarchyOrderBeforeTheImmediateModeGui) {
    class HudLabel : public Component {
    public:
        void OnGui(Gui& gui) override { gui.Label({0, 0, 50, 20}, "from OnGui"); }
    };
    Image& panel = ImageWidget("Panel", {0, 0}, {1280, 720});
    panel.color = {0, 0, 0, 0.5f};
    SceneObject& title = Widget("Title", {100, 600}, {300, 50}, &panel.Owner());
    Text& text = title.AddComponent<Text>();
    text.text = "Battery 3/10";
    text.fontSize = 20;
    text.color = {1, 0, 0, 1};
    text.alignment = TextAnchor::MiddleCenter;
    Make("Hud").AddComponent<HudLabel>();
    canvas.referenceHeight = 360;  // everything twice as large
    Step();

    const auto& commands = LastPass().Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, GuiCommand::Kind::Texture);
    EXPECT_FALSE(commands[0].texture) << "an image without a picture is a solid rectangle";
    EXPECT_EQ(commands[0].color, (Color{0, 0, 0, 0.5f}));
    // At scale 2 the panel is 2560 x 1440 pixels. It grows up from the bottom left of the screen,
    // so its top edge lies 720 pixels above the visible area and y is negative.
    EXPECT_EQ(commands[0].rect, (GuiRect{0, 720 - 1440, 2560, 1440}));
    EXPECT_EQ(commands[1].kind, GuiCommand::Kind::Label);
    EXPECT_EQ(commands[1].text, "Battery 3/10");
    // The title's top edge is at 600 + 50 = 650 units, or 1300 pixels from the bottom.
    EXPECT_EQ(commands[1].rect, (GuiRect{200, 720 - 1300, 600, 100}));
    ASSERT_NE(commands[1].style, nullptr);
    // The font size follows the canvas scale, from 20 to 40.
    EXPECT_EQ(commands[1].style->fontSize, 40);
    EXPECT_EQ(commands[1].style->normalTextColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(commands[1].style->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(commands[2].text, "from OnGui");

    // Inactive widgets and disabled graphics draw nothing.
    title.SetActive(false);
    // Disabling the panel's image hides only that graphic and not its children, which is why the
    // title is deactivated separately. The one command left is the OnGui label.
    panel.SetEnabled(false);
    Step();
    EXPECT_EQ(LastPass().Commands().size(), 1u);

    // An image on the canvas object itself covers the screen, under everything else.
    canvasObject.AddComponent<Image>();
    Step();
    ASSERT_EQ(LastPass().Commands().size(), 2u);
    // The canvas is 640 x 360 units at this scale, which doubles to the full screen.
    EXPECT_EQ(LastPass().Commands()[0].rect, (GuiRect{0, 0, 1280, 720}));
}

TEST_F(Widgets, TouchButtonsReadAsPressedForOneFrameAndHoldTheirKey) {
    auto& jump = ImageWidget("JumpButton", {0, 0}, {100, 100}).Owner().AddComponent<TouchButton>();
    jump.buttonName = "Jump";
    jump.key = Key::Space;
    auto& nvd = ImageWidget("NVDButton", {200, 0}, {100, 100}).Owner().AddComponent<TouchButton>();
    nvd.buttonName = "NVD";

    // The widget hears the press during this frame, after Input has taken its sample.
    PressAt({250, 50});
    EXPECT_FALSE(Input::TouchButtonPressed("NVD")) << "seen at the next input sample";
    MoveTo({250, 50});
    EXPECT_TRUE(Input::TouchButtonPressed("NVD"));
    MoveTo({250, 50});
    EXPECT_FALSE(Input::TouchButtonPressed("NVD")) << "held, but pressed only once";
    ReleaseAt({250, 50});

    PressAt({50, 50});
    Step();
    EXPECT_TRUE(Input::TouchButtonPressed("Jump"));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    // Unlike the one-frame press, the key stays down for as long as the button is held.
    Step(3);
    EXPECT_TRUE(Input::GetKey(Key::Space));
    // Released far away: the key goes up all the same.
    ReleaseAt({900, 500});
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));

    // A button switched off while held lets its key go.
    PressAt({50, 50});
    Step();
    ASSERT_TRUE(Input::GetKey(Key::Space));
    // No release is fed, so deactivating the object is the only thing that can free the key.
    jump.Owner().SetActive(false);
    Step();
    EXPECT_FALSE(Input::GetKey(Key::Space));
}

TEST_F(Widgets, AShortcutKeyPressesItsTouchButtonOncePerPress) {
    auto& nvd = ImageWidget("NVDButton", {200, 0}, {100, 100}).Owner().AddComponent<TouchButton>();
    nvd.buttonName = "NVD";
    nvd.shortcut = Key::N;
    std::string seen;
    const auto frame = [&](std::optional<bool> n) {
        // An empty optional feeds nothing, so the key keeps its last state for that frame.
        if (n) runtime.GetInput().FeedKey(Key::N, *n);
        Step();
        seen += Input::TouchButtonPressed("NVD") ? 'T' : '.';
    };
    // Down for three frames, up, then down again; the press is seen one frame after the key's.
    frame(true), frame({}), frame({}), frame(false), frame(true), frame(false), frame({});
    // The key goes down in frames 1 and 5, so the press shows in frames 2 and 6. Holding it
    // through frames 2 and 3 adds no further press.
    EXPECT_EQ(seen, ".T...T.");

    // A hidden button has no shortcut.
    nvd.Owner().SetActive(false);
    seen.clear();
    frame(true), frame(false), frame({});
    EXPECT_EQ(seen, "...");
}

TEST_F(Widgets, ATapShorterThanAFramePressesATouchButtonAndItsKey) {
    auto& jump = ImageWidget("JumpButton", {0, 0}, {100, 100}).Owner().AddComponent<TouchButton>();
    jump.buttonName = "Jump";
    jump.key = Key::Space;
    runtime.GetInput().FeedPointerMove({50, 50});
    runtime.GetInput().FeedPointerButton(true);
    // Both edges arrive before a single frame is stepped, so neither may cancel the other.
    runtime.GetInput().FeedPointerButton(false);
    std::string seen;
    for (int i = 0; i < 4; ++i) {
        Step();
        seen += Input::TouchButtonPressed("Jump") ? 'T' : '.';
        // Each frame adds two characters, the touch button first and the key second. Frame 2 reads
        // "TD" and frame 3 reads ".U".
        seen += Input::GetKeyDown(Key::Space) ? 'D' : Input::GetKeyUp(Key::Space) ? 'U' : '.';
    }
    // Pressed in the first frame, seen in the second; released in the second, seen in the third.
    EXPECT_EQ(seen, "..TD.U..");
}

}  // namespace
}  // namespace gloam::test
