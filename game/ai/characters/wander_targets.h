#pragma once

#include <span>

#include "engine/core/component.h"
#include "engine/core/math.h"

// An invisible point that roams around where it started: it walks to a random destination within
// wanderRadius at `speed`, pauses there for pauseLength seconds, and picks the next one. Creatures
// chase it. The two members differ only in the height of their destinations.
class WanderTarget : public gloam::Component {
public:
    enum class WanderingState { Moving = 0, Pausing = 1 };

    float wanderRadius = 8.0f;  ///< metres around the starting point
    float speed = 2.0f;         ///< metres per second
    float pauseLength = 1.0f;   ///< seconds spent at each destination, >= 0

    static constexpr float kArrival = 0.1f;  ///< metres from the destination that count as there

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;

    WanderingState State() const { return currentState; }
    gloam::Vec3 Destination() const { return currentDestination; }
    gloam::Vec3 BasePosition() const { return basePosition; }

protected:
    // The destination's height for a draw (cx, cy) inside the unit circle.
    virtual float DestinationHeight(float cx) const = 0;
    // Whether the destination's height follows the object's own height every frame.
    virtual bool KeepsOwnHeight() const { return false; }

private:
    void ChooseDestination();
    void MoveTowardDestination();
    void Pause();

    gloam::Vec3 basePosition{0.0f};
    gloam::Vec3 currentDestination{0.0f};
    WanderingState currentState = WanderingState::Moving;
    float pauseTimeout = 0.0f;  ///< seconds left of the pause
};

std::span<const gloam::EnumMember> EnumMembers(WanderTarget::WanderingState);

// Roams on the ground: its destinations keep its own current height, so it follows whatever height
// it is carried to and never climbs or sinks by itself.
class TargetHorizontal : public WanderTarget {
protected:
    float DestinationHeight(float) const override;
    bool KeepsOwnHeight() const override { return true; }
};

// Roams in the air: a destination's height offset equals its x offset.
class TargetXYZ : public WanderTarget {
protected:
    float DestinationHeight(float cx) const override;
};
