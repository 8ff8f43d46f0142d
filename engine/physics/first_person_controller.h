#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace gloam {

class CharacterController;

// The player's legs: walks with W, A, S, D, runs while left Shift is held, jumps with Space and turns
// about the vertical axis with the horizontal mouse axis, moving the CharacterController on its
// object. With a `head` (the camera, a child of the body) it also looks up and down with the
// vertical mouse axis, tilting the head about its own right axis within `maxPitch` of level; the
// pitch lives in the head's local rotation, so it turns with the body. While disabled it does
// nothing at all: no turning, no falling, and it keeps no speed for when it is enabled again. At
// time scale 0 it stands still and does not turn.
class FirstPersonController : public Component {
public:
    float walkSpeed = 5.0f;          ///< metres per second
    float runSpeed = 10.0f;          ///< metres per second, with left Shift
    float jumpSpeed = 10.0f;         ///< upward metres per second when a jump starts
    float gravityMultiplier = 2.0f;  ///< times the physics gravity while airborne
    float stickToGroundForce = 10.0f;  ///< downward metres per second while on the ground
    float turnSensitivity = 2.0f;    ///< degrees of turn per unit of "Mouse X"
    Ref<Transform> head;             ///< empty: no looking up and down
    float lookSensitivity = 2.0f;    ///< degrees of pitch per unit of "Mouse Y", up positive
    float maxPitch = 80.0f;          ///< [Limit: 0 to 89] degrees above or below level

    void Describe(Schema& s) override;
    void OnCreate() override;
    void OnDisable() override;
    void OnFrame() override;

    bool IsWalking() const { return walking_; }
    bool IsRunning() const { return running_; }
    bool IsJumping() const { return jumping_; }

private:
    void Look(float degrees);

    CharacterController* controller_ = nullptr;
    float verticalSpeed_ = 0.0f;
    bool walking_ = false;
    bool running_ = false;
    bool jumping_ = false;
    float pitch_ = 0.0f;  ///< degrees the head is tilted up from its rest
    Quat headRest_ = kIdentity;  ///< the head's local rotation before any look
    bool headTaken_ = false;
};

}  // namespace gloam
