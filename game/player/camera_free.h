#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

// A free vertical look limited to a cone around the direction the camera had before the first frame.
// The horizontal look belongs to the first-person controller.
class CameraFree : public gloam::Component {
public:
    float maxAngle = 0.0f;     ///< degrees: the half-angle of the cone around `center`
    float sensitivityY = 0.0f; ///< degrees per unit of the "Mouse Y" axis per second
    gloam::Ref<gloam::Transform> camera;

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;

    // `direction` when it lies within `maxAngle` degrees of `centre`, else the point on the straight
    // line between the two unit vectors at maxAngle / angle of the way (not normalised again). A
    // zero-length centre or direction counts as angle 0.
    static gloam::Vec3 ClampVector(gloam::Vec3 direction, gloam::Vec3 centre, float maxAngle);

private:
    gloam::Vec3 center{0.0f};  ///< the camera's forward direction before the first frame
};
