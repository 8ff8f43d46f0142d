#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace gloam {

class SceneObject;
class Transform;
class World;

// One step of a sequential script. Steps run one after another, each starting in the frame after the
// one before it finished, so a long walk does not shift when one leg of it takes longer.
struct PilotStep {
    enum class Kind { GoTo, LookAt, Click, Key, Touch, Mouse, Wait, WaitForObject, WaitForScene };
    enum class KeyAction { Tap, Down, Up };

    Kind kind = Kind::Wait;
    std::string say;           ///< logged at info level when the step starts; empty for nothing
    Vec3 point{0.0f};          ///< goTo: the floor point (x, z; y unused); lookAt: the point looked at
    bool run = false;          ///< goTo: hold LeftShift while walking
    float within = 0.35f;      ///< goTo: metres, horizontal, counted as arrived [Limit: > 0]
    double timeout = 0.0;      ///< goTo, lookAt, waitUntil: seconds before giving up with a warning
    std::optional<Vec2> at;    ///< click: screen pixels from the bottom left; empty: the screen centre
    gloam::Key key = gloam::Key::None;
    KeyAction action = KeyAction::Tap;
    std::string name;          ///< touch: the button; waitUntil: the object or the scene
    bool active = true;        ///< waitUntil object: wait for it to be active (true) or gone (false)
    Vec2 mouse{0.0f};          ///< mouse: motion in pixels, right and up positive
    double seconds = 0.0;      ///< wait: seconds of frames

    static constexpr double kGoToTimeout = 30.0;
    static constexpr double kLookAtTimeout = 5.0;
    static constexpr double kWaitUntilTimeout = 20.0;
};

// Plays a list of steps by feeding the input system before each frame samples it, the way a person
// at the keyboard would: it watches the player (the active object tagged "Player", looked up afresh
// every frame, so a scene load or a reload is followed) and turns the view with mouse motion until
// the player faces where it should go or look. Turning is a closed loop on the yaw and pitch the
// player actually took, so it works whatever the controller's sensitivities are, and is limited per
// second so it reads as a person's turn. Everything depends only on the world and the frame time,
// so the same script, seed and frame time give the same run.
class Pilot {
public:
    Pilot(World& world, InputSystem& input, std::vector<PilotStep> steps);

    // Feeds this frame's input; call before the frame samples its input, with the frame's real time.
    void Feed(float dt);
    bool Finished() const { return index_ >= steps_.size(); }
    // The step being played (its index in the list); the list's size once all are done.
    std::size_t CurrentStep() const { return index_; }

    static constexpr float kTurnDegreesPerSecond = 240.0f;
    static constexpr float kPitchDegreesPerSecond = 150.0f;
    // A goTo walks only while the point is within this many degrees of straight ahead.
    static constexpr float kWalkWithinDegrees = 25.0f;
    // A lookAt is done when the screen centre is this close to the point.
    static constexpr float kLookWithinDegrees = 1.0f;

private:
    // How many degrees a pixel of mouse motion turned the view, learned from what the last frame's
    // motion did; starts at the engine's default of 0.1 units a pixel times 2 degrees a unit.
    struct TurnGain {
        float degreesPerPixel = 0.2f;
        float fedPixels = 0.0f;
        float angleBefore = 0.0f;
        std::uint64_t object = 0;  ///< the instance the last motion turned; 0 for none
        // Takes the gain from the angle the motion led to, when it can tell; forgets the motion.
        void Learn(std::uint64_t instance, float angleNow);
        float PixelsFor(float degrees) const { return degrees / degreesPerPixel; }
        // Notes the motion fed this frame and the angle it starts from.
        void Fed(std::uint64_t instance, float angleNow, float pixels);
    };

    bool Tick(const PilotStep& step, float dt);
    bool TickGoTo(const PilotStep& step, float dt);
    bool TickLookAt(const PilotStep& step, float dt);
    bool TickClick(const PilotStep& step);
    bool TickKey(const PilotStep& step);
    bool TickWaitFor(const PilotStep& step);
    bool TimedOut(const PilotStep& step) const;
    void Observe();
    void WarnTimeout(const PilotStep& step) const;
    SceneObject* Player() const;
    const Transform* PlayerCamera(const SceneObject& player) const;
    // Turns the player by `yawDegrees` and the camera by `pitchDegrees` this frame, each limited to
    // what a person turns in `dt`; returns the yaw actually asked for.
    float Turn(SceneObject& player, const Transform* camera, float yawDegrees, float pitchDegrees, float dt);
    void Hold(gloam::Key key, bool down);
    void ReleaseHeld();

    World& world_;
    InputSystem& input_;
    std::vector<PilotStep> steps_;
    std::size_t index_ = 0;
    bool started_ = false;
    int frame_ = 0;          ///< frames of the current step before this one
    double elapsed_ = 0.0;   ///< seconds of the current step before this frame
    TurnGain yaw_;
    TurnGain pitch_;
    bool holdW_ = false;
    bool holdShift_ = false;
};

// The yaw of a direction in degrees: 0 along +z, 90 along +x, in (-180, 180].
float YawOf(Vec3 direction);
// The pitch of a direction in degrees above the horizontal.
float PitchOf(Vec3 direction);

}  // namespace gloam
