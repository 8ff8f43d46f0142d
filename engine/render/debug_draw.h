#pragma once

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

// Shapes that code draws for its developers: world lines, wire spheres, polylines and labels at
// world points, collected during a frame and drawn over the scene (in a window and in offscreen
// screenshots) while the overlay is on. The overlay is off at start and toggled with kToggleKey.
// While it is off nothing is collected, so callers may draw unconditionally; callers that have
// work to do before drawing test On() first.
class DebugDraw : public EngineSystem {
public:
    static constexpr Key kToggleKey = Key::F3;

    explicit DebugDraw(World& world) : world_(world) {}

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

    // Step 1: toggles on the key, then forgets the last frame's shapes.
    void SampleInput() override;
    void SceneLoaded() override { Clear(); }

private:
    void Clear();

    World& world_;
    bool on_ = false;
    std::vector<DebugLine> lines_;
    std::vector<DebugSphere> spheres_;
    std::vector<DebugText> texts_;
};

}  // namespace gloam
