/*
 * Turns one frame's mouse and key input into a single move of the CharacterController on the same
 * object. OnFrame turns the body first, so the walk directions follow the new facing, then sets
 * the vertical speed by whether the controller is grounded, and moves last. The vertical speed
 * carries jumps and falls from frame to frame, as the stored pitch does the head's tilt.
 */
#include "engine/physics/first_person_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"

namespace gloam {

void FirstPersonController::Describe(Schema& s) {
    s.Field("walkSpeed", walkSpeed);
    s.Field("runSpeed", runSpeed);
    s.Field("jumpSpeed", jumpSpeed);
    s.Field("gravityMultiplier", gravityMultiplier);
    s.Field("stickToGroundForce", stickToGroundForce);
    s.Field("turnSensitivity", turnSensitivity);
    s.Field("head", head);
    s.Field("lookSensitivity", lookSensitivity);
    s.Field("maxPitch", maxPitch);
}

void FirstPersonController::OnCreate() {
    controller_ = Owner().GetComponent<CharacterController>();
    if (!controller_) Log::Warning("FirstPersonController needs a CharacterController on its object: " + Owner().Name());
}

// The pitch and the head's rest rotation are kept, so looking resumes from the same tilt.
void FirstPersonController::OnDisable() {
    verticalSpeed_ = 0.0f;
    walking_ = running_ = jumping_ = false;
}

// Tilts the head from the rotation it had before the first look; a positive angle looks up, which
// is a turn about the head's right axis the other way round.
void FirstPersonController::Look(float degrees) {
    if (!headTaken_) {
        headRest_ = head->LocalRotation();
        headTaken_ = true;
    }
    // Clamping to at least 0 keeps the bounds below in order even when maxPitch is negative.
    const float limit = std::clamp(maxPitch, 0.0f, 89.0f);
    pitch_ = std::clamp(pitch_ + degrees, -limit, limit);
    // Rebuilt from the rest rotation each time, so rounding errors do not pile up in the head.
    head->SetLocalRotation(headRest_ * AngleAxis(-pitch_, kRight));
}

void FirstPersonController::OnFrame() {
    // Tries again for a controller added after OnCreate.
    if (!controller_) controller_ = Owner().GetComponent<CharacterController>();
    if (!controller_) return;
    const float dt = Time::DeltaTime();
    // Paused (time scale 0): no walking and no turning either.
    if (dt <= 0.0f) return;
    Transform& t = GetTransform();

    const float turn = Input::GetAxis("Mouse X") * turnSensitivity;
    if (turn != 0.0f) t.Rotate(kUp, turn, Space::World);
    if (const float look = Input::GetAxis("Mouse Y") * lookSensitivity; look != 0.0f && head) Look(look);

    Vec2 keys{0.0f};
    if (Input::GetKey(Key::W)) keys.y += 1.0f;
    if (Input::GetKey(Key::S)) keys.y -= 1.0f;
    if (Input::GetKey(Key::D)) keys.x += 1.0f;
    if (Input::GetKey(Key::A)) keys.x -= 1.0f;
    // W with D gives (1, 1), scaled to about (0.71, 0.71), so diagonals are no faster.
    if (glm::length(keys) > 1.0f) keys = glm::normalize(keys);
    walking_ = keys != Vec2(0.0f);
    running_ = walking_ && Input::GetKey(Key::LeftShift);
    const float speed = running_ ? runSpeed : walkSpeed;

    Vec3 forward = t.Forward();
    forward.y = 0.0f;
    // A body facing straight up or down has no level direction to normalize.
    forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : kForward;
    const Vec3 right{forward.z, 0.0f, -forward.x};
    const Vec3 walk = (forward * keys.y + right * keys.x) * speed;

    if (controller_->IsGrounded()) {
        jumping_ = false;
        verticalSpeed_ = -stickToGroundForce;
        if (Input::GetKeyDown(Key::Space)) {
            verticalSpeed_ = jumpSpeed;
            jumping_ = true;
        }
    } else {
        verticalSpeed_ += Physics::Gravity().y * gravityMultiplier * dt;
    }
    const int touched = controller_->Move((walk + Vec3(0.0f, verticalSpeed_, 0.0f)) * dt);
    // Landing in this move drops the gathered fall speed; a jump's upward speed is left alone.
    if (controller_->IsGrounded() && verticalSpeed_ < 0.0f) verticalSpeed_ = -stickToGroundForce;
    // A jump that meets a ceiling ends there instead of pressing on against it.
    if ((touched & kCollidedAbove) && verticalSpeed_ > 0.0f) verticalSpeed_ = 0.0f;
}

}  // namespace gloam
