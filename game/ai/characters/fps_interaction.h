#pragma once

#include "engine/core/component.h"
#include "engine/physics/character_controller.h"

// On the player: walking into a loose physics body shoves it along the walk, horizontally, at
// pushPower times the walk's direction. Kinematic bodies, colliders without a body and contacts of a
// move that points down more steeply than kSteepestDown (standing or landing on a box) are left
// alone; against a body's flank only the walk's own direction counts (see the .cpp).
class FPSInteraction : public gloam::Component, public gloam::ControllerHitReceiver {
public:
    float pushPower = 2.0f;  ///< metres per second of push per unit of move direction

    static constexpr float kSteepestDown = -0.3f;  ///< vertical part of the move direction
    static constexpr float kSideFace = 0.7f;       ///< contact normals with |y| below this are flanks

    void Describe(gloam::Schema& s) override;
    void OnControllerHit(const gloam::ControllerHit& hit) override;
};

// A placeholder that the footstep set-up of a character carries; it does nothing.
class StepsHandlerExample : public gloam::Component {};
