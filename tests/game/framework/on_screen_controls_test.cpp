// The on-screen controls, driven by the pointer through the input as a finger would drive them: the
// floating joystick and the look zone wired by name to the relay that writes INPUT_DATA, the hold
// button, the cursor flag and the two variable widgets.

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "game/framework/Modules/Scriptable/event_channels.h"
#include "game/framework/input_data.h"
#include "game/framework/ui_cursor_hider.h"
#include "game/framework/ui_variable_widgets.h"
#include "game/framework/ui_virtual_controls.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using namespace CorvaneFramework;
using gloam::Vec2;

// On the default 1280 x 720 screen, one canvas unit a pixel. The left half is the joystick's area
// with the base resting at (150, 150), 100 wide; the right half is the look zone, with the
// flashlight button in its top right corner.
constexpr const char* kControlsScene = R"({"objects": [
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "area", "name": "Area", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [640, 720]}},
            {"type": "Image"},
            {"type": "UIVirtualJoystick", "fields": {
                "joystickArea": {"object": "area", "type": "RectTransform"},
                "containerRect": {"object": "base", "type": "RectTransform"},
                "handleRect": {"object": "knob", "type": "RectTransform"},
                "joystickOutputEvent": {"calls": [{"target": {"object": "relay", "type": "UICanvasControllerInput"}, "method": "VirtualMoveInput"}]}}}],
         "children": [
            {"id": "base", "name": "Base", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [150, 150], "sizeDelta": [100, 100]}},
                {"type": "Image", "fields": {"raycastTarget": false}}],
             "children": [
                {"id": "knob", "name": "Knob", "components": [
                    {"type": "RectTransform", "fields": {"sizeDelta": [40, 40]}},
                    {"type": "Image", "fields": {"raycastTarget": false}}]}]}]},
        {"id": "zone", "name": "LookZone", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [640, 0], "sizeDelta": [640, 720]}},
            {"type": "Image"},
            {"type": "UIVirtualTouchZone", "fields": {
                "multiplier": "LookMultiplier", "sensitivity": "LookSensitivity",
                "containerRect": {"object": "zone", "type": "RectTransform"},
                "touchZoneOutputEvent": {"calls": [{"target": {"object": "relay", "type": "UICanvasControllerInput"}, "method": "VirtualLookInput"}]}}}]},
        {"name": "FlashButton", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [1200, 640], "sizeDelta": [60, 60]}},
            {"type": "Image"},
            {"type": "UIBoolVirtualButton", "fields": {"actionName": "FlashLight", "inputData": "INPUT_DATA"}}]}]},
    {"id": "relay", "name": "Relay", "components": [{"type": "UICanvasControllerInput", "fields": {
        "moveLocked": "MoveLocked", "lookLocked": "LookLocked",
        "moveAction": "Move", "lookAction": "Look", "jumpAction": "Jump", "inputData": "INPUT_DATA"}}]}
]})";

// The controls run against the shipped action map, so a name used by the scene but absent from
// that asset would show up as a warning or a failed check.
std::string ShippedInputData() {
    std::ifstream in(std::string(GLOAM_SOURCE_CONTENT) + "/assets/INPUT_DATA.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares each axis within 1e-5, for results that go through a division or a square root. Values
// that come out exactly are compared with EXPECT_EQ instead.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

// Tests act on the pointer, run frames and then look at three places: the component, the layout of
// its parts and the values that arrive in the input data.
class ControlsTest : public GameTest {
protected:
    // Everything is written before Start(). The look zone's two factors are 2 and 1.5, so a drag
    // is scaled by 3 before the vertical is halved.
    ControlsTest() {
        Asset("INPUT_DATA", ShippedInputData());
        Asset("MoveLocked", R"({"type": "BoolVariable"})");
        Asset("LookLocked", R"({"type": "BoolVariable"})");
        Asset("LookSensitivity", R"({"type": "FloatVariable", "fields": {"_defaultValue": 2}})");
        Asset("LookMultiplier", R"({"type": "FloatVariable", "fields": {"_defaultValue": 1.5}})");
        Scene("Controls", kControlsScene);
    }
    // The controls say (0, 0) as the run ends, so the run ends while `recorded` still exists.
    ~ControlsTest() override { runtime.reset(); }

    // Tests that loop call this again after resetting the runtime, and must fetch their components
    // anew, since the old ones went with the old scene.
    void StartControls() {
        Start();
        ASSERT_TRUE(runtime->LoadScene("Controls"));
        Step();
    }

    // Throws where a test would normally assert, because the ASSERT macros need a function
    // returning void and this one returns a reference.
    template <class T>
    T& Get(const char* object) {
        T* c = World().Find(object)->GetComponent<T>();
        if (!c) throw std::runtime_error(std::string(object) + " has no such component");
        return *c;
    }
    InputData& Data() { return Load<InputData>("INPUT_DATA"); }
    gloam::RectTransform& Layout(const char* object) { return Get<gloam::RectTransform>(object); }

    // One frame each, in screen pixels from the bottom left.
    void PressAt(Vec2 p) {
        // The position is fed before the button, so the press lands at `p` and not where the
        // pointer was last.
        runtime->GetInput().FeedPointerMove(p);
        runtime->GetInput().FeedPointerButton(true);
        Step();
    }
    void MoveTo(Vec2 p) {
        // Leaves the button as it is: after PressAt this is a drag, otherwise just a pointer
        // passing over.
        runtime->GetInput().FeedPointerMove(p);
        Step();
    }
    void ReleaseAt(Vec2 p) {
        // The last move and the release share one frame, so a release away from the pressed
        // control can be played in one call.
        runtime->GetInput().FeedPointerMove(p);
        runtime->GetInput().FeedPointerButton(false);
        Step();
    }
    // Down and up take a frame each. Without the second frame, the next tap of the same key would
    // not be a new press.
    void Tap(gloam::Key key) {
        runtime->GetInput().FeedKey(key, true);
        Step();
        runtime->GetInput().FeedKey(key, false);
        Step();
    }

    // Everything an event raised since the last call.
    template <class... Args>
    std::vector<Vec2>& Record(gloam::SceneEvent<Args...>& event) {
        // The listener stays on the event for as long as its component lives, so each event is
        // recorded once per scene. Events recorded together would mix in the one list.
        event.AddListener([this](Vec2 v) { recorded.push_back(v); });
        return recorded;
    }
    std::vector<Vec2> TakeRecorded() {
        // Swapping hands over the list and leaves the member empty, so each call returns just what
        // came after the one before.
        std::vector<Vec2> out;
        out.swap(recorded);
        return out;
    }
    // Filled from inside the listeners, so it must outlive the components that can still raise
    // their events while the runtime is torn down.
    std::vector<Vec2> recorded;
};

// The same finger path is played three times. Only the expected output changes sign; the knob is
// expected at the same place in each case.
TEST_F(ControlsTest, TheJoystickClampsToLengthOneAndInvertsOnlyItsOutput) {
    const struct {
        const char* name;
        bool invertX, invertY;
    } cases[] = {{"plain", false, false}, {"y inverted", false, true}, {"x inverted", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        StartControls();
        auto& stick = Get<UIVirtualJoystick>("Area");
        // Set on the live component, because the scene text is the same for all cases and leaves
        // both flags out.
        stick.invertXOutputValue = c.invertX;
        stick.invertYOutputValue = c.invertY;
        // Multiplied axis by axis into the expected outputs. For "y inverted" it is (1, -1), which
        // turns (0.25, -0.5) into (0.25, 0.5).
        const Vec2 flip{c.invertX ? -1.0f : 1.0f, c.invertY ? -1.0f : 1.0f};
        Record(stick.joystickOutputEvent);
        TakeRecorded();  // what the last case's joystick said as it went

        // The base comes to the finger; a touch at the base's centre is no deflection.
        PressAt({300, 400});
        // The area starts at the screen's bottom left corner and a unit is a pixel, so the base's
        // position equals the finger's.
        EXPECT_EQ(Layout("Base").anchoredPosition, Vec2(300, 400));
        EXPECT_EQ(TakeRecorded(), std::vector<Vec2>{Vec2(0.0f)});

        // 10 and -20 units off the centre of a 100-unit base: 0.25 and -0.5, within the circle.
        MoveTo({310, 380});
        // The offset divided by the base's size is (0.1, -0.2). The joystick scales that by a
        // further 2.5, which the scene does not set, giving (0.25, -0.5) with a length of about
        // 0.56, so nothing is clamped.
        ExpectNear(stick.outputPosition, Vec2(0.25f, -0.5f) * flip, "small drag");
        // The knob moves 50 units at full deflection: 0.25 * 50 = 12.5 and -0.5 * 50 = -25.
        ExpectNear(Layout("Knob").anchoredPosition, Vec2(12.5f, -25.0f), "knob of the small drag");

        // Twice the base's size away on both axes: full deflection, length 1, along the diagonal.
        MoveTo({500, 600});
        // An offset of 200 on both axes scales to (5, 5), far outside the circle. Brought back to
        // length 1 with its direction kept, each part is the square root of a half, about 0.707.
        const float d = std::sqrt(0.5f);
        ExpectNear(stick.outputPosition, Vec2(d, d) * flip, "clamped");
        EXPECT_NEAR(std::hypot(stick.outputPosition.x, stick.outputPosition.y), 1.0f, 1e-5f);
        ExpectNear(Layout("Knob").anchoredPosition, Vec2(d, d) * 50.0f, "the knob ignores the inversion");
        // The relay receives the output after inversion, so the stored action follows the flags
        // while the knob does not.
        ExpectNear(Data().GetVector2("Move"), Vec2(d, d) * flip, "relayed to the move action");
        // One output for each of the two moves; the press was already taken above.
        EXPECT_EQ(TakeRecorded().size(), 2u);
    }
}

// A held stick must keep speaking even when the finger rests, while a released or hidden one says
// zero a single time and then stays quiet.
TEST_F(ControlsTest, TheJoystickOutputsEveryHeldFrameAndZeroOnceOnRelease) {
    StartControls();
    auto& stick = Get<UIVirtualJoystick>("Area");
    // The resting place is noted from the scene's layout, and the base goes back to it after each
    // touch below.
    EXPECT_EQ(stick.joystickPosition, Vec2(150, 150));
    Record(stick.joystickOutputEvent);
    PressAt({300, 400});
    MoveTo({300, 500});
    Step(2);  // held still: the last output again, each frame
    const std::vector<Vec2> held = TakeRecorded();
    // The press, the move and the two still frames, one output each. 100 units straight up scales
    // to 2.5 and is clamped to (0, 1).
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held[1], Vec2(0, 1));
    EXPECT_EQ(held[2], Vec2(0, 1));
    EXPECT_EQ(held[3], Vec2(0, 1));

    ReleaseAt({300, 500});
    // Three idle frames follow, so an output repeated after the release would make the list longer
    // than one.
    Step(3);
    EXPECT_EQ(TakeRecorded(), std::vector<Vec2>{Vec2(0.0f)});
    EXPECT_FALSE(stick.isDragging);
    EXPECT_EQ(Layout("Base").anchoredPosition, Vec2(150, 150));
    EXPECT_EQ(Layout("Knob").anchoredPosition, Vec2(0.0f));
    EXPECT_EQ(Data().GetVector2("Move"), Vec2(0.0f));

    // Hidden under a held finger: zero once, the knob and the base back at rest, and nothing more
    // even when the finger lets go over the hidden joystick.
    PressAt({400, 300});
    // Dragged to full deflection first, so that the zero found in the move action later has to
    // come from hiding the stick.
    MoveTo({450, 300});
    // Drops the outputs of the press and the drag; what follows must come from disabling alone.
    TakeRecorded();
    stick.SetEnabled(false);
    Step();
    ReleaseAt({450, 300});
    Step();
    // One zero covers the disabling, the frame after it, the release and one more frame.
    EXPECT_EQ(TakeRecorded(), std::vector<Vec2>{Vec2(0.0f)});
    EXPECT_EQ(Layout("Base").anchoredPosition, Vec2(150, 150));
    EXPECT_EQ(Layout("Knob").anchoredPosition, Vec2(0.0f));
    EXPECT_EQ(Data().GetVector2("Move"), Vec2(0.0f));
}

// Unlike the joystick, the zone reports movement and not position: a finger that is held still
// gives zero, and a drag counts in the one frame it happens.
TEST_F(ControlsTest, TheTouchZoneOutputsEachDragOnceScaledWithTheVerticalHalved) {
    for (bool invertY : {false, true}) {
        SCOPED_TRACE(invertY ? "y inverted" : "plain");
        runtime.reset();
        StartControls();
        auto& zone = Get<UIVirtualTouchZone>("LookZone");
        zone.invertYOutputValue = invertY;
        const float flip = invertY ? -1.0f : 1.0f;
        Record(zone.touchZoneOutputEvent);
        TakeRecorded();  // what the last case's zone said as it went

        PressAt({700, 100});
        MoveTo({710, 120});  // 10 right, 20 up; sensitivity 2 times multiplier 1.5
        // Across: 10 * 2 * 1.5 = 30. Up: 20 * 2 * 1.5 = 60, halved to 30, so equal numbers here
        // come from unequal drags.
        EXPECT_EQ(Data().GetVector2("Look"), Vec2(30.0f, 30.0f * flip));
        Step(2);             // no new drag: at rest
        // Five units left of the previous position, not of the press: -5 * 3 = -15, with no
        // vertical part.
        MoveTo({705, 120});
        ReleaseAt({705, 120});
        // Seven entries in order. The release happens at the last position, so it adds no drag,
        // only its own zero and that of its frame.
        EXPECT_EQ(TakeRecorded(), (std::vector<Vec2>{
                                      {0, 0},            // the press
                                      {30, 30 * flip},   // the drag, in its own frame
                                      {0, 0}, {0, 0},    // the frames without a drag
                                      {-15, 0},          // the next drag
                                      {0, 0}, {0, 0},    // the release, then its frame
                                  }));
        // Both remembered positions are cleared on release, so nothing of this touch is left for
        // the next one to measure from.
        EXPECT_EQ(zone.prevPointerPosition, Vec2(0.0f));
        EXPECT_EQ(zone.currentPointerPosition, Vec2(0.0f));
        EXPECT_EQ(Data().GetVector2("Look"), Vec2(0.0f));
    }
}

// Calls the relay directly, without pointer or scene events, so each row depends just on the two
// lock variables and the values passed.
TEST_F(ControlsTest, TheLocksSilenceMovementJumpingAndLooking) {
    StartControls();
    auto& relay = Get<UICanvasControllerInput>("Relay");
    auto& moveLocked = Load<BoolVariable>("MoveLocked");
    auto& lookLocked = Load<BoolVariable>("LookLocked");
    // The rows share one runtime and their order matters. Row two locks movement after row one
    // stored (0.5, -1) and a jump, so its zeros show that a locked call overwrites the old value
    // instead of being skipped. Row three does the same for looking, and shows that the look lock
    // leaves jumping alone.
    const struct {
        bool moveLock, lookLock, jump;
        Vec2 move, look;
        // The move lock covers jumping too: in the second row the jump passed is true and the
        // stored one is false.
        bool jumpStored;
    } cases[] = {
        {false, false, true, {0.5f, -1}, {3, 4}, true},
        {true, false, true, {0, 0}, {3, 4}, false},
        {false, true, true, {0.5f, -1}, {0, 0}, true},
        {true, true, false, {0, 0}, {0, 0}, false},
        {false, false, false, {0.5f, -1}, {3, 4}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "move locked " << c.moveLock << ", look locked " << c.lookLock << ", jump " << c.jump);
        moveLocked.SetValue(c.moveLock);
        lookLocked.SetValue(c.lookLock);
        relay.VirtualMoveInput({0.5f, -1});
        relay.VirtualLookInput({3, 4});
        relay.VirtualJumpInput(c.jump);
        EXPECT_EQ(Data().GetVector2("Move"), c.move);
        EXPECT_EQ(Data().GetVector2("Look"), c.look);
        EXPECT_EQ(Data().GetBool("Jump"), c.jumpStored);
    }
}

TEST_F(ControlsTest, TheHoldButtonHoldsItsActionWhileTheFingerIsDown) {
    StartControls();
    auto& button = Get<UIBoolVirtualButton>("FlashButton");
    // Inside the button, which spans 1200 to 1260 across and 640 to 700 up. The look zone lies
    // under the same point, so the press has to go to the button on top.
    PressAt({1210, 650});
    EXPECT_TRUE(Data().GetBool("FlashLight"));
    // The action must survive frames in which no pointer event arrives.
    Step(2);
    EXPECT_TRUE(Data().GetBool("FlashLight"));
    ReleaseAt({1210, 650});
    EXPECT_FALSE(Data().GetBool("FlashLight"));

    // Let go elsewhere, and hidden while held.
    PressAt({1210, 650});
    // Far outside the button, over the joystick's area: the control that was pressed still has to
    // hear of the release.
    ReleaseAt({100, 100});
    EXPECT_FALSE(Data().GetBool("FlashLight"));
    PressAt({1210, 650});
    button.SetEnabled(false);
    // Checked without running a frame, so the action has to drop in the disabling itself.
    EXPECT_FALSE(Data().GetBool("FlashLight"));
    // The pointer is still down at this point. Letting go here makes the press further down a new
    // one.
    ReleaseAt({1210, 650});

    // A touch elsewhere is not the button's.
    button.SetEnabled(true);
    PressAt({900, 300});
    EXPECT_FALSE(Data().GetBool("FlashLight"));
    ReleaseAt({900, 300});
}

// The flag is hidden again before each check of something that shows the pointer. Without that the
// flag would already be false and the check would pass whatever happened.
TEST_F(ControlsTest, TheCursorFlagTogglesOnItsKeyAndShowsOnPauseOrChannel) {
    Asset("IsCursorHided", R"({"type": "BoolVariable"})");
    Asset("IsGamePaused", R"({"type": "BoolVariable"})");
    Asset("ShowCursor", R"({"type": "VoidEventChannel"})");
    Scene("Cursor", R"({"objects": [{"name": "Hider", "components": [{"type": "UICursorHider", "fields": {
        "showCursorEvent": "ShowCursor", "isCursorHided": "IsCursorHided", "isGamePaused": "IsGamePaused",
        "showCursorKey": "Escape"}}]}]})");
    Start();
    auto& hidden = Load<BoolVariable>("IsCursorHided");
    auto& paused = Load<BoolVariable>("IsGamePaused");
    auto& channel = Load<VoidEventChannel>("ShowCursor");
    // The variable may have listeners of its own, so the end of the test compares with this count
    // and not with zero. It has to be taken before the scene adds the hider.
    const std::size_t pausedListeners = paused.OnValueChanged.Size();
    ASSERT_TRUE(runtime->LoadScene("Cursor"));
    Step();
    EXPECT_FALSE(hidden.Value());

    Tap(gloam::Key::Escape);
    EXPECT_TRUE(hidden.Value());
    Tap(gloam::Key::Escape);
    EXPECT_FALSE(hidden.Value());
    Tap(gloam::Key::Space);
    EXPECT_FALSE(hidden.Value()) << "another key";

    Tap(gloam::Key::Escape);
    paused.SetValue(true);
    // No frame runs after the change, so the flag follows the variable's listener directly.
    EXPECT_FALSE(hidden.Value()) << "pausing shows the pointer";
    // The key still works while paused and hides the pointer again, which gives the resume below
    // something to undo.
    Tap(gloam::Key::Escape);
    paused.SetValue(false);
    EXPECT_FALSE(hidden.Value()) << "so does resuming";
    Tap(gloam::Key::Escape);
    channel.Invoke();
    EXPECT_FALSE(hidden.Value()) << "and the channel";

    // Gone, it shows the pointer and leaves both.
    Tap(gloam::Key::Escape);
    // Stops here unless the pointer is hidden, since the false expected after the destruction
    // would otherwise prove nothing.
    ASSERT_TRUE(hidden.Value());
    World().Destroy(*World().Find("Hider"));
    // A frame is run so that the destruction is complete before the flag and the listeners are
    // checked.
    Step();
    EXPECT_FALSE(hidden.Value());
    EXPECT_EQ(paused.OnValueChanged.Size(), pausedListeners);
    EXPECT_TRUE(channel._action.Empty());
}

// The text follows the variable through its change listener and is also refreshed on enabling, so
// changes made while the counter was off are caught up.
TEST_F(ControlsTest, TheCounterShowsItsVariableWhileEnabled) {
    Asset("Coins", R"({"type": "IntVariable", "fields": {"_defaultValue": 3}})");
    Scene("Counter", R"({"objects": [{"id": "c", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Coins", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "?"}},
            {"type": "UIIntVariableCounter", "fields": {"variable": "Coins"}}]}]}]})");
    Start();
    ASSERT_TRUE(runtime->LoadScene("Counter"));
    auto& coins = Load<IntVariable>("Coins");
    auto& text = Get<gloam::Text>("Coins");
    // The scene's own text is "?", so the 3 shows that enabling writes the current value without
    // waiting for a change.
    EXPECT_EQ(text.text, "3") << "the empty text field takes the object's own text";
    coins.SetValue(-12);
    EXPECT_EQ(text.text, "-12");

    auto& counter = Get<UIIntVariableCounter>("Coins");
    counter.SetEnabled(false);
    coins.SetValue(7);
    // Still the last value shown while enabled; the 7 went only to the variable.
    EXPECT_EQ(text.text, "-12");
    counter.SetEnabled(true);
    // The variable did not change again, so this refresh comes from enabling.
    EXPECT_EQ(text.text, "7");
    // The largest 32-bit value, to check that all ten digits appear without separators or
    // rounding.
    coins.SetValue(2147483647);
    EXPECT_EQ(text.text, "2147483647");
}

// Data runs both ways: enabling copies the variable into the slider, and from then on a change of
// the slider is written to the variable, raises an end event if it reached one, and colours the
// handle.
TEST_F(ControlsTest, TheSliderWritesItsVariableAndRaisesTheEndsItReaches) {
    Asset("Volume", R"({"type": "FloatVariable", "fields": {"_defaultValue": 1}})");
    Scene("Settings", R"({"objects": [{"id": "c", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "track", "name": "Track", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 20]}}, {"type": "Image"},
            {"type": "Slider", "fields": {"handleRect": {"object": "handle", "type": "RectTransform"}}}],
         "children": [{"id": "handle", "name": "Handle", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [10, 20]}}, {"type": "Image"}]}]},
        {"name": "Binder", "components": [{"type": "UIFloatVariableSlider", "fields": {
            "slider": {"object": "track", "type": "Slider"}, "sliderHandle": {"object": "handle", "type": "Image"},
            "handleActiveColor": [0, 1, 0, 1], "handleInactiveColor": [0.5, 0.5, 0.5, 1], "sliderVariable": "Volume"}}]}]}]})");
    const gloam::Color active{0, 1, 0, 1};
    const gloam::Color inactive{0.5f, 0.5f, 0.5f, 1};
    Start();
    auto& volume = Load<FloatVariable>("Volume");
    std::vector<std::string> raised;
    ASSERT_TRUE(runtime->LoadScene("Settings"));
    auto& binder = Get<UIFloatVariableSlider>("Binder");
    auto& slider = Get<gloam::Slider>("Track");
    auto& handle = Get<gloam::Image>("Handle");
    // Added after the scene has loaded, so an end raised while the binder was first enabled, with
    // the variable at 1, is not in the list.
    binder.OnMaxValue.AddListener([&] { raised.push_back("max"); });
    binder.OnMinValue.AddListener([&] { raised.push_back("min"); });
    EXPECT_EQ(slider.Value(), 1.0f) << "the slider starts at the variable's value";
    // The inactive colour belongs to the minimum alone, and the slider starts at the maximum.
    EXPECT_EQ(handle.color, active);

    const struct {
        float value;
        const char* raised;  ///< "" for neither
        gloam::Color colour;
    } steps[] = {{0.5f, "", active}, {1.0f, "max", active}, {0.0f, "min", inactive}, {0.5f, "", active}, {0.25f, "", active}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        raised.clear();
        slider.SetValue(s.value);
        EXPECT_EQ(volume.Value(), s.value);
        EXPECT_EQ(raised, s.raised[0] ? std::vector<std::string>{s.raised} : std::vector<std::string>{});
        EXPECT_EQ(handle.color, s.colour);
    }

    // Re-enabled, it takes the variable's value and raises its end once; disabled, it lets the
    // slider be.
    binder.SetEnabled(false);
    // The variable keeps 0.25 from the last step, while the slider now stands at 0.75. The two
    // differ on purpose before the binder is enabled again.
    slider.SetValue(0.75f);
    EXPECT_EQ(volume.Value(), 0.25f);
    // Changed while the binder is off. On enabling, the slider must take this 0, not push its own
    // 0.75 into the variable.
    volume.SetValue(0.0f);
    raised.clear();
    binder.SetEnabled(true);
    EXPECT_EQ(slider.Value(), 0.0f);
    // Exactly one entry: moving the slider to 0 during enabling must not raise the same end a
    // second time.
    EXPECT_EQ(raised, std::vector<std::string>{"min"});
    EXPECT_EQ(handle.color, inactive);
    raised.clear();
    slider.SetValue(1.0f);
    EXPECT_EQ(raised, std::vector<std::string>{"max"}) << "one listener after the second enable";
    EXPECT_EQ(volume.Value(), 1.0f);
}

}  // namespace
}  // namespace game_test
