/*
 * Answers sight queries with physics overlaps and linecasts; Judge combines the line and marker
 * tests into one outcome, and only Overlap touches the instance's list.
 */
#include "game/ai/combat/sight_test.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/ai/hostile/perception_markers.h"

std::span<gloam::Collider* const> SightTest::Overlap(const gloam::Transform& ai, gloam::Vec3 localCenter,
                                                     float radius, gloam::LayerMaskBits mask) {
    // Only the centre goes through the AI's transform; the radius is passed on unchanged.
    gloam::Physics::OverlapSphere(ai.TransformPoint(localCenter), radius, found_, mask);
    return found_;
}

bool SightTest::LineClear(gloam::Vec3 from, gloam::Vec3 to, gloam::LayerMaskBits obstruction) {
    if (obstruction == 0) return true;
    return !gloam::Physics::Linecast(from, to, nullptr, obstruction);
}

bool SightTest::IsDetectable(const gloam::SceneObject& target) {
    const Detectable* marker = target.GetComponent<Detectable>();
    return !marker || marker->detectable;
}

SightTest::Outcome SightTest::Judge(const gloam::Transform& ai, float eyeHeight, const gloam::Transform& target,
                                    gloam::LayerMaskBits obstruction) {
    // The height is added along world Y, even when the AI is tilted: position (2, 1, 3) with
    // eyeHeight 0.5 gives (2, 1.5, 3).
    const gloam::Vec3 eye = ai.Position() + gloam::Vec3(0.0f, eyeHeight, 0.0f);
    // Tested first, so a target both behind an obstruction and undetectable counts as Blocked.
    if (!LineClear(eye, target.Position(), obstruction)) return Outcome::Blocked;
    if (!IsDetectable(target.Owner())) return Outcome::Undetectable;
    return Outcome::Seen;
}
