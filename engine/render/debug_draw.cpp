#include "engine/render/debug_draw.h"

namespace gloam {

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
}

void DebugDraw::Clear() {
    lines_.clear();
    spheres_.clear();
    texts_.clear();
}

}  // namespace gloam
