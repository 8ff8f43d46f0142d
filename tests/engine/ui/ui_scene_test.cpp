// Widgets authored in a scene file and played with a scripted-input file, as `gloam run` does.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/runtime/input_script.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/widgets.h"
#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

// Counts the wired calls it gets and keeps what the input showed in each frame.
class UiProbe : public gloam::Component {
public:
    int shows = 0;
    std::vector<float> mouseX, mouseY, wheel;
    std::vector<bool> space;

    void Describe(gloam::Schema& s) override { s.Method("Show", &UiProbe::Show); }
    void Show() { ++shows; }
    void OnFrame() override {
        mouseX.push_back(gloam::Input::GetAxis("Mouse X"));
        mouseY.push_back(gloam::Input::GetAxis("Mouse Y"));
        wheel.push_back(gloam::Input::GetAxis("MouseScrollWheel"));
        space.push_back(gloam::Input::GetKey(gloam::Key::Space));
    }
};

constexpr const char* kScene = R"({"objects": [
  {"id": "menu", "name": "Menu", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceHeight": 360}}], "children": [
    {"name": "PauseButton", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                           "anchoredPosition": [10, 10], "sizeDelta": [50, 20]}},
      {"type": "Image", "fields": {"color": [0.2, 0.2, 0.2, 1]}},
      {"type": "Button", "fields": {"onClick": {"calls": [{"target": {"object": "menu", "type": "UiProbe"}, "method": "Show"}]}}}
    ]},
    {"name": "JumpButton", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [40, 40]}},
      {"type": "Image"},
      {"type": "TouchButton", "fields": {"buttonName": "Jump", "key": "Space"}}
    ]}
  ]}
]})";

// Screen pixels: the canvas doubles its units on the 720-pixel screen, so the pause button covers
// (20, 20)-(120, 60) and the jump button the bottom-right 80 x 80 pixels.
constexpr const char* kScript = R"({"events": [
  {"frame": 2, "pointer": [30, 30], "action": "press"},
  {"frame": 3, "pointer": [30, 30], "action": "release"},
  {"frame": 4, "mouse": [30, -10]},
  {"frame": 4, "scroll": 2},
  {"frame": 5, "pointer": [1250, 10], "action": "press"},
  {"frame": 8, "pointer": [1250, 10], "action": "release"}
]})";

TEST(UiScene, AuthoredWidgetsAnswerScriptedInput) {
    gloam::TypeRegistry::Global().AddComponent<UiProbe>("UiProbe");
    ContentCopy content("ui-scene");
    content.Write("scenes/ui_menu.json", kScene);
    const fs::path script = content.Write("ui_input.json", kScript);
    gloam::Runtime runtime(OptionsFor(content.Path()));
    ASSERT_TRUE(runtime.LoadScene("ui_menu"));
    runtime.SetScript(gloam::LoadInputScript(script));
    runtime.RunFrames(10, 0.02f);

    gloam::World& world = runtime.GetWorld();
    const UiProbe& probe = *world.Find("Menu")->GetComponent<UiProbe>();
    EXPECT_EQ(probe.shows, 1);
    const auto& touch = *world.Find("Canvas/JumpButton")->GetComponent<gloam::TouchButton>();
    EXPECT_EQ(touch.key, gloam::Key::Space);

    // Frame 4 (index 3) moved the mouse and turned the wheel, for that frame only.
    ASSERT_EQ(probe.mouseX.size(), 10u);
    EXPECT_EQ(probe.mouseX[3], 30 * gloam::InputSystem::kMouseSensitivity);
    EXPECT_EQ(probe.mouseY[3], -10 * gloam::InputSystem::kMouseSensitivity);
    EXPECT_FLOAT_EQ(probe.wheel[3], 0.2f);
    EXPECT_EQ(probe.mouseX[4], 0.0f);
    EXPECT_EQ(probe.wheel[4], 0.0f);
    // The jump button held Space from the frame after its press until the frame after its release.
    EXPECT_EQ(probe.space, (std::vector<bool>{false, false, false, false, false, true, true, true, false, false}));

    // The dump writes the wired call back as the scene had it.
    const std::string dump = gloam::DumpWorld(world).dump();
    EXPECT_NE(dump.find(R"("method":"Show")"), std::string::npos);
    EXPECT_NE(dump.find(R"("key":"Space")"), std::string::npos);
}

}  // namespace
}  // namespace content_test
