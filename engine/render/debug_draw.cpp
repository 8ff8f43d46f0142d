/*
 * Gathers debug shapes for one frame and measures the frame rate. SampleInput opens the frame: it
 * handles the toggle key, empties the lists and takes one clock reading, so shapes have to be
 * added after it to be seen in that frame.
 */
#include "engine/render/debug_draw.h"

#include <chrono>
#include <cstdio>

namespace gloam {

DebugDraw::DebugDraw(World& world)
    : world_(world), wallClock_([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }) {}

DebugDraw* DebugDraw::Current() {
    World* world = World::CurrentOrNull();
    return world ? world->GetSystem<DebugDraw>() : nullptr;
}

void DebugDraw::SetOn(bool on) {
    on_ = on;
    if (!on_) Clear();
}

void DebugDraw::Line(Vec3 from, Vec3 to, Color color) {
    if (on_) lines_.push_back({from, to, color});
}

void DebugDraw::Polyline(std::span<const Vec3> points, Color color, bool closed) {
    if (!on_ || points.size() < 2) return;
    for (std::size_t i = 1; i < points.size(); ++i) lines_.push_back({points[i - 1], points[i], color});
    // With two points the closing segment would only retrace the first.
    if (closed && points.size() > 2) lines_.push_back({points.back(), points.front(), color});
}

void DebugDraw::WireSphere(Vec3 center, float radius, Color color) {
    if (on_ && radius > 0.0f) spheres_.push_back({center, radius, color});
}

void DebugDraw::Text(Vec3 at, std::string_view text, Color color) {
    if (!on_ || text.empty()) return;
    texts_.push_back({at, std::string(text), color});
}

void DebugDraw::SampleInput() {
    if (const InputSystem* input = world_.GetSystem<InputSystem>(); input && input->KeyDown(kToggleKey)) SetOn(!on_);
    Clear();
    TimeFrame(wallClock_());
}

// Adds the time since the previous call to the window and publishes the mean once the window is
// full. Frames of 40 ms fill it at the 13th: 13 / 0.52 s is 25 fps and 40 ms.
void DebugDraw::TimeFrame(double now) {
    const std::optional<double> last = lastFrameStart_;
    // Stored even when the reading is rejected below, so timing resumes from the new clock value.
    lastFrameStart_ = now;
    // A clock that steps back (a test's, or a broken one) gives no frame rather than a negative one.
    if (!last || now < *last) return;
    windowSeconds_ += now - *last;
    ++windowFrames_;
    if (windowSeconds_ < kFrameRateWindow) return;
    rate_ = FrameRate{windowFrames_ / windowSeconds_, windowSeconds_ * 1000.0 / windowFrames_};
    windowSeconds_ = 0.0;
    windowFrames_ = 0;
}

std::string DebugDraw::FrameRateLine() const {
    if (!rate_) return {};
    // Whole frames per second, but tenths below ten, where a whole number would hide the change.
    const double fps = rate_->framesPerSecond;
    char line[64];
    // The limit is 9.95 rather than 10 because %.1f would round 9.96 up to 10.0; it prints as "10
    // fps" instead.
    std::snprintf(line, sizeof line, fps < 9.95 ? "%.1f fps  %.1f ms" : "%.0f fps  %.1f ms", fps,
                  rate_->frameMilliseconds);
    return line;
}

void DebugDraw::Clear() {
    lines_.clear();
    spheres_.clear();
    texts_.clear();
}

}  // namespace gloam
