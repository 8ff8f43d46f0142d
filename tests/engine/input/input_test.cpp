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
        const Key key = KeyByName(name);
        EXPECT_NE(key, Key::None) << name;
        EXPECT_EQ(std::string(KeyName(key)), name);
    }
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
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].held && seen[0].down && !seen[0].up);
    EXPECT_TRUE(seen[1].held && !seen[1].down && !seen[1].up);
    EXPECT_TRUE(!seen[2].held && !seen[2].down && seen[2].up);
    EXPECT_TRUE(!seen[3].held && !seen[3].down && !seen[3].up);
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
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 15 * InputSystem::kMouseSensitivity);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2 * InputSystem::kMouseSensitivity);
    EXPECT_FLOAT_EQ(Input::GetAxis("MouseScrollWheel"), -0.1f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("MouseScrollWheel"), 0.0f);
}

}  // namespace
}  // namespace gloam::test
