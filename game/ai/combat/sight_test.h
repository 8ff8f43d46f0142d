#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics.h"

namespace gloam {
class Collider;
class SceneObject;
class Transform;
}  // namespace gloam

// What one AI controller's sight asks of the physics world: which colliders lie in the sight sphere
// ahead of it, whether a wall stands between its eyes and a point, and whether the target lets itself
// be seen (its `Detectable`). Every AI of the family that looks for a target uses it, so the three
// rules live here once. Each AI keeps one SightTest and asks it every physics step; the overlap is
// written into a list the test keeps, so once that list has grown to the most colliders met, a query
// allocates nothing.
class SightTest {
public:
    // How a target inside the sight sphere was judged.
    enum class Outcome {
        Seen,          ///< clear line, detectable
        Blocked,       ///< an obstruction lies on the sight line
        Undetectable,  ///< clear line, but its Detectable says it may not be seen
    };

    // The layer mask of an authored mask field: the controllers store theirs as signed 32-bit
    // integers, so every layer reads -1 there.
    static gloam::LayerMaskBits Mask(std::int32_t authored) { return static_cast<gloam::LayerMaskBits>(authored); }

    // The colliders on `mask` that touch the sphere of `radius` metres centred on the AI's local point
    // `localCenter` (in world space, so it turns with the AI), in the order the engine returns them
    // (creation order). The span stays valid until the next Overlap on this test.
    std::span<gloam::Collider* const> Overlap(const gloam::Transform& ai, gloam::Vec3 localCenter, float radius,
                                             gloam::LayerMaskBits mask);

    // Whether nothing on `obstruction` lies on the segment from `from` to `to`. An empty mask blocks
    // nothing (an AI with no obstruction layers sees through walls).
    static bool LineClear(gloam::Vec3 from, gloam::Vec3 to, gloam::LayerMaskBits obstruction);

    // Whether the object may be seen: false only when it carries a Detectable whose `detectable` is
    // false. An object without a Detectable is seen (the hostile AI's set-up gives its target one).
    static bool IsDetectable(const gloam::SceneObject& target);

    // The sight line from the AI's position raised by `eyeHeight` metres to the target's position
    // against `obstruction`, then the target's Detectable.
    static Outcome Judge(const gloam::Transform& ai, float eyeHeight, const gloam::Transform& target,
                         gloam::LayerMaskBits obstruction);

private:
    std::vector<gloam::Collider*> found_;
};
