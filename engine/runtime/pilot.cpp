/*
 * Plays a list of steps by feeding input as a person at the keyboard and mouse would, and checks
 * the world to see when each step is done. `Feed` runs once a frame: it first learns from the last
 * turn, then ticks the current step, and moves on when the tick returns true. Turning is a loop
 * over two frames: `Turn` converts degrees to mouse pixels with a learned gain and records the
 * starting angle, and `Observe` compares that with the angle found next frame. A step that times
 * out logs a warning and the list goes on.
 */
#include "engine/runtime/pilot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/display.h"

namespace gloam {

namespace {

// Frame times add up in floats; a wait or a timeout counts as reached this close to it.
constexpr double kStepTimeEpsilon = 1e-4;

// `degrees` folded into (-180, 180].
float Wrap(float degrees) {
    // `fmod` keeps the sign, so the value lies between -360 and 360 and one correction is enough:
    // 270 becomes -90, and -180 becomes 180.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}

std::string Format(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string PointText(const PilotStep& step) {
    if (step.kind == PilotStep::Kind::GoTo) return "[" + Format(step.point.x) + ", " + Format(step.point.z) + "]";
    return "[" + Format(step.point.x) + ", " + Format(step.point.y) + ", " + Format(step.point.z) + "]";
}

}  // namespace

// Zero degrees is along +Z and 90 along +X; height plays no part.
float YawOf(Vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

float PitchOf(Vec3 direction) {
    const float length = glm::length(direction);
    if (length <= 0.0f) return 0.0f;
    // Rounding can push the ratio just past 1, where `asin` gives NaN, hence the clamp.
    return glm::degrees(std::asin(std::clamp(direction.y / length, -1.0f, 1.0f)));
}

void Pilot::TurnGain::Learn(std::uint64_t instance, float angleNow) {
    const bool measurable = object != 0 && object == instance && std::fabs(fedPixels) >= 0.5f;
    if (measurable) {
        // Wrapped because the angle may cross the seam: from 178 to -179 is a turn of 3 degrees,
        // not -357.
        const float turned = Wrap(angleNow - angleBefore);
        const float gain = turned / fedPixels;
        // A turn the motion cannot explain (the controller disabled or paused, a cutscene setting the
        // rotation) teaches nothing.
        if (std::fabs(turned) > 0.01f && std::fabs(gain) >= 1e-3f && std::fabs(gain) <= 100.0f) degreesPerPixel = gain;
    }
    // Cleared whether or not anything was learned, so that one motion is not measured twice.
    object = 0;
    fedPixels = 0.0f;
}

void Pilot::TurnGain::Fed(std::uint64_t instance, float angleNow, float pixels) {
    object = instance;
    angleBefore = angleNow;
    fedPixels = pixels;
}

Pilot::Pilot(World& world, InputSystem& input, std::vector<PilotStep> steps)
    : world_(world), input_(input), steps_(std::move(steps)) {}

void Pilot::Feed(float dt) {
    if (Finished()) return;
    // Must come before the tick, because `Turn` overwrites the recorded angles.
    Observe();
    const PilotStep& step = steps_[index_];
    if (!started_) {
        started_ = true;
        frame_ = 0;
        elapsed_ = 0.0;
        if (!step.say.empty()) Log::Info("step " + std::to_string(index_) + ": " + step.say);
    }
    const bool done = Tick(step, dt);
    // Counted after the tick, so a step sees frame 0 and elapsed 0 on its first frame.
    ++frame_;
    elapsed_ += dt;
    // At most one step ends per frame; the next one starts on the following call, even after a
    // step that finishes at once.
    if (done) {
        ++index_;
        started_ = false;
    }
}

bool Pilot::Tick(const PilotStep& step, float dt) {
    switch (step.kind) {
        case PilotStep::Kind::GoTo: return TickGoTo(step, dt);
        case PilotStep::Kind::LookAt: return TickLookAt(step, dt);
        case PilotStep::Kind::Click: return TickClick(step);
        case PilotStep::Kind::Key: return TickKey(step);
        case PilotStep::Kind::Touch: input_.FeedTouchButton(step.name); return true;
        case PilotStep::Kind::Mouse: input_.FeedMouseMotion(step.mouse); return true;
        // The current frame's time is included: with frames of 0.1 s, a wait of 0.5 s ends on the
        // fifth frame. A wait of 0 still takes one frame.
        case PilotStep::Kind::Wait: return elapsed_ + dt + kStepTimeEpsilon >= step.seconds;
        case PilotStep::Kind::WaitForObject:
        case PilotStep::Kind::WaitForScene: return TickWaitFor(step);
    }
    return true;
}

bool Pilot::TickGoTo(const PilotStep& step, float dt) {
    SceneObject* player = Player();
    if (!player) {
        // Without a player there is nothing to steer, so the walk keys are let go while the step
        // waits for one to appear.
        ReleaseHeld();
        if (!TimedOut(step)) return false;
        WarnTimeout(step);
        return true;
    }
    const Vec3 at = player->GetTransform().Position();
    const Vec2 toPoint{step.point.x - at.x, step.point.z - at.z};
    // Height is ignored. Arrival is tested before the timeout, so getting there on the last frame
    // gives no warning.
    if (glm::length(toPoint) <= step.within) {
        ReleaseHeld();
        return true;
    }
    if (TimedOut(step)) {
        WarnTimeout(step);
        ReleaseHeld();
        return true;
    }
    const float heading = YawOf(player->GetTransform().Forward());
    const float off = Wrap(YawOf(Vec3(toPoint.x, 0.0f, toPoint.y)) - heading);
    const float turned = Turn(*player, nullptr, off, 0.0f, dt);
    // What will be left of the error if this frame's turn works as asked: 20 degrees off with 15
    // turned leaves 5. Walking waits until that is small, so the player does not set off in the
    // wrong direction.
    const bool facing = std::fabs(off - turned) < kWalkWithinDegrees;
    Hold(gloam::Key::W, facing);
    Hold(gloam::Key::LeftShift, facing && step.run);
    return false;
}

bool Pilot::TickLookAt(const PilotStep& step, float dt) {
    SceneObject* player = Player();
    const Transform* camera = player ? PlayerCamera(*player) : nullptr;
    if (!camera) {
        if (!TimedOut(step)) return false;
        WarnTimeout(step);
        return true;
    }
    const Vec3 wanted = step.point - camera->Position();
    const Vec3 view = camera->Forward();
    // One angle between the two directions covers yaw and pitch together.
    if (Angle(view, wanted) <= kLookWithinDegrees) return true;
    if (TimedOut(step)) {
        WarnTimeout(step);
        return true;
    }
    // Only the yaw difference needs wrapping, since pitch stays within -90 to 90.
    Turn(*player, camera, Wrap(YawOf(wanted) - YawOf(view)), PitchOf(wanted) - PitchOf(view), dt);
    return false;
}

bool Pilot::TickClick(const PilotStep& step) {
    // A click takes two frames, the press on the first and the release on the second. With no
    // given point and no display, it lands at (0, 0).
    if (frame_ == 0) {
        Vec2 at{0.0f};
        if (step.at) {
            at = *step.at;
        } else if (const Display* display = world_.GetSystem<Display>()) {
            at = Vec2(display->Width(), display->Height()) * 0.5f;
        }
        input_.FeedPointerMove(at);
        input_.FeedPointerButton(true);
        return false;
    }
    input_.FeedPointerButton(false);
    return true;
}

bool Pilot::TickKey(const PilotStep& step) {
    // A tap passes both tests and feeds press and release in the same frame. After "down" the key
    // is left pressed for a later "up" step.
    if (step.action != PilotStep::KeyAction::Up) input_.FeedKey(step.key, true);
    if (step.action != PilotStep::KeyAction::Down) input_.FeedKey(step.key, false);
    return true;
}

bool Pilot::TickWaitFor(const PilotStep& step) {
    // An object that `Find` does not return counts as inactive, so waiting for "active": false is
    // also met by a name that does not exist.
    const bool met = step.kind == PilotStep::Kind::WaitForScene ? world_.ActiveScene().name == step.name
                                                                : (world_.Find(step.name) != nullptr) == step.active;
    if (met) return true;
    if (!TimedOut(step)) return false;
    WarnTimeout(step);
    return true;
}

// A step has timed out once the frames it has run took its timeout.
bool Pilot::TimedOut(const PilotStep& step) const { return elapsed_ + kStepTimeEpsilon >= step.timeout; }

void Pilot::WarnTimeout(const PilotStep& step) const {
    std::string what;
    switch (step.kind) {
        case PilotStep::Kind::GoTo: what = "goTo " + PointText(step) + " not reached"; break;
        case PilotStep::Kind::LookAt: what = "lookAt " + PointText(step) + " not reached"; break;
        case PilotStep::Kind::WaitForObject:
            what = "waitUntil \"" + step.name + (step.active ? "\" active" : "\" inactive") + " not met";
            break;
        case PilotStep::Kind::WaitForScene: what = "waitUntil scene \"" + step.name + "\" not met"; break;
        default: what = "not done"; break;
    }
    std::string state;
    if (step.kind == PilotStep::Kind::GoTo || step.kind == PilotStep::Kind::LookAt) {
        SceneObject* player = Player();
        if (!player) {
            state = " (no player)";
        } else if (step.kind == PilotStep::Kind::GoTo) {
            const Vec3 at = player->GetTransform().Position();
            state = " (the player is " + Format(glm::length(Vec2(step.point.x - at.x, step.point.z - at.z))) +
                    " m from it)";
        } else if (const Transform* camera = PlayerCamera(*player)) {
            state = " (the view is " + Format(Angle(camera->Forward(), step.point - camera->Position())) +
                    " degrees off)";
        } else {
            state = " (the player has no camera tagged MainCamera)";
        }
    }
    // The distance or angle in the message is measured afresh at this moment, to show how near the
    // step came.
    Log::Warning("step " + std::to_string(index_) + ": " + what + " within " + Format(static_cast<float>(step.timeout)) +
                 " s" + state + "; going on");
}

SceneObject* Pilot::Player() const { return world_.FindWithTag("Player"); }

const Transform* Pilot::PlayerCamera(const SceneObject& player) const {
    const Transform* camera = nullptr;
    player.VisitTree(false, [&](const SceneObject& o) {
        // The player itself is skipped even if it has the tag; the camera must be below it in the
        // tree.
        if (&o != &player && o.CompareTag("MainCamera")) camera = &o.GetTransform();
        return camera == nullptr;
    });
    return camera;
}

// What last frame's motion did to the view, before anything else moves it; learned every frame, so
// a turn that was not followed by another one still teaches the gain and leaves no stale start.
void Pilot::Observe() {
    if (yaw_.object == 0 && pitch_.object == 0) return;
    SceneObject* player = Player();
    const Transform* camera = player ? PlayerCamera(*player) : nullptr;
    // An id of 0 stands for a missing object. `Learn` then takes no lesson from it but still
    // clears the sample.
    yaw_.Learn(player ? player->InstanceId() : 0, player ? YawOf(player->GetTransform().Forward()) : 0.0f);
    pitch_.Learn(camera ? camera->Owner().InstanceId() : 0, camera ? PitchOf(camera->Forward()) : 0.0f);
}

float Pilot::Turn(SceneObject& player, const Transform* camera, float yawDegrees, float pitchDegrees, float dt) {
    const std::uint64_t body = player.InstanceId();
    const float heading = YawOf(player.GetTransform().Forward());
    // The turn is limited by the frame time, so its speed does not depend on the frame rate.
    const float yawStep = std::clamp(yawDegrees, -kTurnDegreesPerSecond * dt, kTurnDegreesPerSecond * dt);
    Vec2 pixels{yaw_.PixelsFor(yawStep), 0.0f};
    // The heading was read before the motion is fed, as the start that the next `Observe` measures
    // from.
    yaw_.Fed(body, heading, pixels.x);
    if (camera) {
        const std::uint64_t head = camera->Owner().InstanceId();
        const float tilt = PitchOf(camera->Forward());
        const float pitchStep =
            std::clamp(pitchDegrees, -kPitchDegreesPerSecond * dt, kPitchDegreesPerSecond * dt);
        pixels.y = pitch_.PixelsFor(pitchStep);
        pitch_.Fed(head, tilt, pixels.y);
    }
    if (pixels != Vec2(0.0f)) input_.FeedMouseMotion(pixels);
    // This is the yaw asked for, not the yaw achieved, which is known only next frame.
    return yawStep;
}

void Pilot::Hold(gloam::Key key, bool down) {
    // Any key but W shares the flag for shift, so a third key would need a flag of its own. Input
    // is fed only when the state changes.
    bool& held = key == gloam::Key::W ? holdW_ : holdShift_;
    if (held == down) return;
    held = down;
    input_.FeedKey(key, down);
}

// Each way a goTo step can end passes through here, so the keys do not stay down into the next
// step.
void Pilot::ReleaseHeld() {
    Hold(gloam::Key::W, false);
    Hold(gloam::Key::LeftShift, false);
}

}  // namespace gloam
