#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace gloam {

struct DebugLine {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Color color;
};

struct DebugSphere {
    Vec3 center{0.0f};
    float radius = 0.0f;  ///< metres
    Color color;
};

// A label at a world point, drawn facing the screen at a fixed size in pixels.
struct DebugText {
    Vec3 at{0.0f};
    std::string text;
    Color color;
};

// How fast frames come, on the wall clock: the mean over one measuring window.
struct FrameRate {
    double framesPerSecond = 0.0;
    double frameMilliseconds = 0.0;  ///< the mean wall time from one frame's start to the next's
};

// Shapes that code draws for its developers: world lines, wire spheres, polylines and labels at
// world points, collected during a frame and drawn over the scene (in a window and in offscreen
// screenshots) while the overlay is on, with the frame rate in the top left corner. The overlay is
// off at start and toggled with kToggleKey. While it is off nothing is collected, so callers may
// draw unconditionally; callers that have work to do before drawing test On() first.
class DebugDraw : public EngineSystem {
public:
    static constexpr Key kToggleKey = Key::F3;

    // Each frame rate shown is the mean over at least this many seconds of frames, so that the
    // figures change twice a second rather than every frame.
    static constexpr double kFrameRateWindow = 0.5;

    explicit DebugDraw(World& world);

    // The current world's, or nullptr when there is no world or it has none.
    static DebugDraw* Current();

    bool On() const { return on_; }
    // Turning the overlay off drops what was collected.
    void SetOn(bool on);

    void Line(Vec3 from, Vec3 to, Color color);
    // Segments joining the points in order; `closed` joins the last point back to the first.
    void Polyline(std::span<const Vec3> points, Color color, bool closed = false);
    void WireSphere(Vec3 center, float radius, Color color);
    void Text(Vec3 at, std::string_view text, Color color = {});

    // What was collected this frame, for the renderer and for tests.
    const std::vector<DebugLine>& Lines() const { return lines_; }
    const std::vector<DebugSphere>& Spheres() const { return spheres_; }
    const std::vector<DebugText>& Texts() const { return texts_; }

    // The frame rate of the last complete window; nothing until one window has passed. Measured
    // whether or not the overlay is on, so that turning it on shows figures at once.
    const std::optional<FrameRate>& Rate() const { return rate_; }
    // The overlay's line for the rate, "60 fps  16.7 ms"; empty before the first window.
    std::string FrameRateLine() const;
    // The clock the frame rate is measured on, in seconds from any fixed start: a steady clock
    // unless a test sets its own.
    void SetWallClock(std::function<double()> now) { wallClock_ = std::move(now); }

    // Step 1: toggles on the key, forgets the last frame's shapes and times the frame.
    void SampleInput() override;
    // A load's pause is not a frame: the first frame after it starts timing afresh.
    void SceneLoaded() override {
        Clear();
        lastFrameStart_.reset();
    }

private:
    void Clear();
    void TimeFrame(double now);

    World& world_;
    bool on_ = false;
    std::vector<DebugLine> lines_;
    std::vector<DebugSphere> spheres_;
    std::vector<DebugText> texts_;

    std::function<double()> wallClock_;
    std::optional<double> lastFrameStart_;  ///< seconds on wallClock_; empty before the first frame
    double windowSeconds_ = 0.0;            ///< the frames timed in the window so far
    int windowFrames_ = 0;
    std::optional<FrameRate> rate_;
};

}  // namespace gloam
