#include "app/object_track.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/runtime/pilot.h"

namespace gloam::app {

namespace {

// `value` rounded to steps of 1 / `scale`, in its shortest form: 90 rather than 90.0, and never -0.
std::string Rounded(double value, double scale) {
    const double v = std::round(value * scale) / scale;
    if (v == 0.0) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return nlohmann::json(v).dump();
}

// The yaw in (-180, 180] to the hundredth of a degree: turned right round reads 180, whichever way
// the rounding fell.
std::string YawText(Vec3 forward) {
    double yaw = std::round(static_cast<double>(YawOf(forward)) * 100.0) / 100.0;
    if (yaw <= -180.0) yaw += 360.0;
    return Rounded(yaw, 100.0);
}

}  // namespace

ObjectTrack::ObjectTrack(const std::filesystem::path& file, std::set<std::string> names, int every)
    : out_(file, std::ios::trunc), names_(std::move(names)), every_(std::max(every, 1)) {}

void ObjectTrack::Sample(const World& world, std::int64_t frame) {
    if (frame % every_ != 0) return;
    // Depth first from the roots in scene order, so the lines of a frame come in the same order
    // every run; inactive objects and their subtrees are left out.
    for (const SceneObject* root : world.Roots()) {
        root->VisitTree(false, [&](const SceneObject& o) {
            if (!names_.count(o.Name())) return true;
            const Transform& t = o.GetTransform();
            const Vec3 p = t.Position();
            out_ << "{\"frame\": " << frame << ", \"object\": " << nlohmann::json(o.Name()).dump() << ", \"position\": ["
                 << Rounded(p.x, 1000) << ", " << Rounded(p.y, 1000) << ", " << Rounded(p.z, 1000)
                 << "], \"yaw\": " << YawText(t.Forward()) << "}" << std::endl;
            return true;
        });
    }
}

}  // namespace gloam::app
