#pragma once

#include <array>
#include <string>

#include "engine/core/world.h"

namespace gloam {

// The screen and the graphics quality of the run. The window (or the offscreen target of a headless
// run) reports its real size here; the game asks for a resolution and a quality level, which the
// renderer reads every frame.
class Display : public EngineSystem {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool FullScreen() const { return fullScreen_; }
    // From the window: its drawable size now.
    void ReportSize(int width, int height);

    // From the game: the resolution it asks for; the window follows at its next frame.
    void RequestResolution(int width, int height, bool fullScreen);
    bool HasResolutionRequest() const { return requestPending_; }
    // Takes the pending request (width, height, full screen), for the window.
    struct Resolution {
        int width;
        int height;
        bool fullScreen;
    };
    Resolution TakeResolutionRequest();

    // The level a window on software OpenGL (no graphics card) starts at, where the top level
    // would not keep the game at 30 frames a second; the player can still raise it. The render
    // benchmark's sewer views take 15 to 20 ms a frame at "Fast" at 1280x720 on four software
    // threads, which leaves room for the rest of the frame and the window's own copy.
    static constexpr int kSoftwareStartLevel = 1;

    // 0 Fastest, 1 Fast, 2 Simple, 3 Good, 4 Beautiful, 5 Fantastic; clamped into that range.
    int QualityLevel() const { return quality_; }
    void SetQualityLevel(int level);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    bool fullScreen_ = false;
    bool requestPending_ = false;
    Resolution request_{kDefaultWidth, kDefaultHeight, false};
    int quality_ = 5;
};

// The current world's display, for components. Without a Display system the defaults are read and
// requests are dropped.
class Screen {
public:
    static int Width();
    static int Height();
    static bool FullScreen();
    static void SetResolution(int width, int height, bool fullScreen);
};

class QualitySettings {
public:
    static const std::array<std::string, 6>& Names();
    static int GetQualityLevel();
    static void SetQualityLevel(int level);
};

}  // namespace gloam
