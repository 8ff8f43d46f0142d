/*
 * Feeds keys, pointer, touch buttons, mouse motion and scripted events to the input system and
 * checks what the game reads on each following frame. Changes go in through the runtime's
 * InputSystem, a Step samples them, and the static Input calls then answer for that frame, so each
 * read follows a Step. A held key stays held until a release is fed, so tests that loop over cases
 * have to release it and let the release pass before the next case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "tests/engine/core/core_test_support.h"

namespace gloam::test {
namespace {

class InputTest : public CoreTest {
protected:
    InputSystem& input() { return runtime.GetInput(); }
};

TEST(KeyNames, EveryKeyTheGameReadsHasItsName) {
    for (const char* name : {"W", "A", "S", "D", "LeftShift", "Space", "Q", "F", "G", "M", "N", "I", "E", "Alpha1",
                             "Alpha5", "Escape"}) {
        // Goes from name to key and back, so a missing name and two names swapped in one direction
        // both fail.
        const Key key = KeyByName(name);
        EXPECT_NE(key, Key::None) << name;
        EXPECT_EQ(std::string(KeyName(key)), name);
    }
    // Names that aren't in the key table, mouse buttons and the empty name among them, give
    // Key::None.
    EXPECT_EQ(KeyByName("Mouse0"), Key::None);
    EXPECT_EQ(KeyByName(""), Key::None);
    // The scene files name keys through the same table.
    EXPECT_EQ(EnumMembers(Key{}).size(), static_cast<std::size_t>(Key::Count));
}

TEST_F(InputTest, APressAndAReleaseEachShowForExactlyOneFrame) {
    struct Frame {
        bool held, down, up;
    };
    std::vector<Frame> seen;
    // Steps first and reads afterwards, so each entry is what the game would see in one frame.
    auto sample = [&] {
        Step();
        seen.push_back({Input::GetKey(Key::G), Input::GetKeyDown(Key::G), Input::GetKeyUp(Key::G)});
    };
    input().FeedKey(Key::G, true);
    sample();
    sample();
    input().FeedKey(Key::G, false);
    sample();
    sample();
    // Has to stop the test on failure, since the lines below index four entries.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].held && seen[0].down && !seen[0].up);
    EXPECT_TRUE(seen[1].held && !seen[1].down && !seen[1].up);
    EXPECT_TRUE(!seen[2].held && !seen[2].down && seen[2].up);
    EXPECT_TRUE(!seen[3].held && !seen[3].down && !seen[3].up);
}

// Changes fed between two samples, and what the next frames read. Each sample shows one change, so
// nothing pressed or released between frames goes unseen.
TEST_F(InputTest, ChangesShorterThanAFrameEachShowForAFrame) {
    struct Case {
        const char* name;
        bool heldBefore;
        std::vector<bool> fed;  // fed between the same two samples
        std::string frames;     // per frame: 'D' down, 'H' held, 'U' up, '.' nothing
    };
    // One change shows per frame and the rest waits, but not without limit. A release and a press
    // on a held key read as up, down, held over three frames. Of two taps the second isn't shown,
    // and in the tap that ends held the release between the presses isn't shown either.
    const Case cases[] = {
        {"a tap", false, {true, false}, "DU."},
        {"a release and a press again", true, {false, true}, "UDH"},
        {"two taps fold into one", false, {true, false, true, false}, "DU."},
        {"a tap ending held", false, {true, false, true}, "DHH"},
        {"a repeated press", false, {true, true}, "DHH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input().FeedKey(Key::G, c.heldBefore);
        // The first step shows the press itself and the second leaves the key plainly held, so no
        // edge from the setup leaks into the string.
        Step(2);
        ASSERT_EQ(Input::GetKey(Key::G), c.heldBefore);
        for (bool down : c.fed) input().FeedKey(Key::G, down);
        std::string seen;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            Step();
            const bool held = Input::GetKey(Key::G), down = Input::GetKeyDown(Key::G), up = Input::GetKeyUp(Key::G);
            // Down is tested before held because a key reads as both on the frame it goes down.
            seen += down ? 'D' : up ? 'U' : held ? 'H' : '.';
        }
        EXPECT_EQ(seen, c.frames);
        // The cases share one input system. Two steps let the release show and pass before the
        // next case.
        input().FeedKey(Key::G, false);
        Step(2);
    }
}

TEST_F(InputTest, AScriptedTapWithinOneFrameIsSeenAndThePressWhereItWas) {
    auto at2 = [](ScriptedEvent::Kind kind, Key key, Vec2 pointer = Vec2{0.0f}) {
        ScriptedEvent e;
        e.frame = 2;
        e.kind = kind;
        e.key = key;
        e.pointer = pointer;
        return e;
    };
    using Kind = ScriptedEvent::Kind;
    // All four events are set for frame 2, so the press and the release fall into the same sample.
    const std::vector<ScriptedEvent> script{at2(Kind::KeyDown, Key::E), at2(Kind::KeyUp, Key::E),
                                            at2(Kind::PointerPress, Key::None, {100, 50}),
                                            at2(Kind::PointerRelease, Key::None, {120, 60})};
    input().SetScript(script);
    Step();
    EXPECT_FALSE(Input::GetKey(Key::E));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vec2(100, 50));
    // The releases come one frame late, on frame 3, and the pointer moves to (120, 60) with them.
    // On frame 2 it still reads (100, 50), where the press happened.
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::PointerPosition(), Vec2(120, 60));
    Step();
    EXPECT_FALSE(Input::GetKey(Key::E) || Input::GetKeyUp(Key::E) || Input::GetPointer() || Input::GetPointerUp());
}

TEST_F(InputTest, ExitIsEscapeAndTouchButtonsArePressedForTheirFrameOnly) {
    input().FeedKey(Key::Escape, true);
    input().FeedTouchButton("PauseMenuButton");
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Exit"));
    EXPECT_TRUE(Input::GetButton("Exit"));
    EXPECT_FALSE(Input::GetButtonDown("Jump")) << "no other named button exists";
    EXPECT_TRUE(Input::TouchButtonPressed("PauseMenuButton"));
    EXPECT_FALSE(Input::TouchButtonPressed("GM1"));
    // Nothing is fed before this step: the key is still held and no longer newly down, while the
    // touch button has ended by itself.
    Step();
    EXPECT_FALSE(Input::GetButtonDown("Exit"));
    EXPECT_TRUE(Input::GetButton("Exit"));
    EXPECT_FALSE(Input::TouchButtonPressed("PauseMenuButton"));
}

TEST_F(InputTest, MouseMotionAndTheWheelAddUpWithinAFrameAndEndWithIt) {
    input().FeedMouseMotion({10, 0});
    input().FeedMouseMotion({5, -2});
    input().FeedScroll(-1);
    Step();
    // The two motions are summed before scaling: 10 + 5 = 15 across and 0 - 2 = -2 along Y. One
    // wheel notch counts as a tenth.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 15 * InputSystem::kMouseSensitivity);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2 * InputSystem::kMouseSensitivity);
    EXPECT_FLOAT_EQ(Input::GetAxis("MouseScrollWheel"), -0.1f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // Motion is a change and not a state, so a frame with nothing fed reads exactly zero.
    Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("MouseScrollWheel"), 0.0f);
}

}  // namespace
}  // namespace gloam::test
