// Escape closes a windowed game unless something in the scene reads it: a pause menu that listens
// for Escape keeps the key, a scene without one quits at the end of the frame it was pressed in.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;

// Reads a key (or the "Exit" button) every frame from `fromFrame` on, the way a pause menu reads
// Escape; what it reads is thrown away.
class KeyReader : public Component {
public:
    Key key = Key::Escape;
    bool exitButton = false;
    std::int64_t fromFrame = 1;

    void OnFrame() override {
        if (Time::FrameCount() < fromFrame) return;
        if (exitButton) (void)Input::GetButtonDown("Exit");
        else (void)Input::GetKey(key);
    }
};

struct Case {
    const char* what;
    bool escapeQuits;
    bool reader;          ///< the scene has a KeyReader
    bool readerEnabled;
    Key key;
    bool exitButton;
    std::int64_t fromFrame;
    int framesRun;        ///< of 10, with Escape pressed on frame 3
};

TEST(EscapeQuits, AnEscapePressThatNothingReadsQuits) {
    const Case cases[] = {
        {"no reader", true, false, false, Key::None, false, 1, 3},
        {"a reader of Escape", true, true, true, Key::Escape, false, 1, 10},
        {"a reader of the Exit button", true, true, true, Key::Escape, true, 1, 10},
        {"a disabled reader", true, true, false, Key::Escape, false, 1, 3},
        {"a reader of another key", true, true, true, Key::Space, false, 1, 3},
        {"a reader that starts after the press", true, true, true, Key::Escape, false, 4, 3},
        {"a run that does not quit on Escape", false, false, false, Key::None, false, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuntimeOptions options;
        options.contentDir = std::filesystem::path(::testing::TempDir()) / "gloam-escape-content";
        std::filesystem::create_directories(options.contentDir);
        options.bootHooks = false;
        options.escapeQuits = c.escapeQuits;
        Runtime runtime(options);
        if (c.reader) {
            KeyReader& reader = runtime.GetWorld().CreateObject("Pause Menu").AddComponent<KeyReader>();
            reader.key = c.key;
            reader.exitButton = c.exitButton;
            reader.fromFrame = c.fromFrame;
            reader.SetEnabled(c.readerEnabled);
        }
        ScriptedEvent down;
        down.frame = 3;
        down.key = Key::Escape;
        ScriptedEvent up = down;
        up.frame = 4;
        up.kind = ScriptedEvent::Kind::KeyUp;
        runtime.GetInput().SetScript({down, up});

        EXPECT_EQ(runtime.RunFrames(10, 0.02f), c.framesRun);
        EXPECT_EQ(runtime.QuitRequested(), c.framesRun < 10);
    }
}

}  // namespace
