/*
 * Moves an object between random points around the place where it started, as a two-state machine
 * stepped once a frame. OnStart fixes the base and the first destination; Moving steps toward it
 * until arrival, then Pausing counts down and draws the next one. Subclasses decide only the
 * destination's height.
 */
#include "game/ai/characters/wander_targets.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

std::span<const gloam::EnumMember> EnumMembers(WanderTarget::WanderingState) {
    // Static, because the returned span still points into the array after the call.
    static constexpr std::array<gloam::EnumMember, 2> members = {{
        {"Moving", WanderTarget::WanderingState::Moving},
        {"Pausing", WanderTarget::WanderingState::Pausing},
    }};
    return members;
}

void WanderTarget::Describe(gloam::Schema& s) {
    s.Field("wanderRadius", wanderRadius);
    s.Field("speed", speed);
    s.State("basePosition", basePosition);
    s.State("currentDestination", currentDestination);
    s.State("currentState", currentState);
    s.State("pauseTimeout", pauseTimeout);
    s.Field("pauseLength", pauseLength, 0.0f, 3600.0f);
}

void WanderTarget::OnStart() {
    basePosition = GetTransform().Position();
    // Needs basePosition already set, as the draw is taken around it.
    ChooseDestination();
    currentState = WanderingState::Moving;
}

void WanderTarget::OnFrame() {
    switch (currentState) {
    case WanderingState::Moving: MoveTowardDestination(); break;
    case WanderingState::Pausing: Pause(); break;
    }
}

void WanderTarget::ChooseDestination() {
    const gloam::Vec2 c = gloam::Random::InsideUnitCircle();
    // With a radius of 8, a draw of (0.5, -0.25) lands 4 m along x and -2 m along z from the base.
    currentDestination = {basePosition.x + c.x * wanderRadius, DestinationHeight(c.x), basePosition.z + c.y * wanderRadius};
}

// The step stops at the destination: a long frame would otherwise carry the object past it, and
// each later frame back past it again, never within kArrival.
void WanderTarget::MoveTowardDestination() {
    gloam::Transform& t = GetTransform();
    // Refreshed before measuring, so being carried up or down never counts as distance left, which
    // could keep arrival out of reach.
    if (KeepsOwnHeight()) currentDestination.y = t.Position().y;
    const gloam::Vec3 toGo = currentDestination - t.Position();
    const float left = glm::length(toGo);
    if (left > 1e-5f) {
        t.LookAt(currentDestination);
        t.Translate(t.Forward() * std::min(speed * gloam::Time::DeltaTime(), left), gloam::Space::World);
    }
    if (glm::distance(t.Position(), currentDestination) < kArrival) {
        currentState = WanderingState::Pausing;
        pauseTimeout = pauseLength;
    }
}

void WanderTarget::Pause() {
    pauseTimeout -= gloam::Time::DeltaTime();
    // A pauseLength of 0 still spends one frame here, since arrival only switches the state.
    if (pauseTimeout > 0.0f) return;
    ChooseDestination();
    currentState = WanderingState::Moving;
}

float TargetHorizontal::DestinationHeight(float) const { return GetTransform().Position().y; }

float TargetXYZ::DestinationHeight(float cx) const { return BasePosition().y + cx * wanderRadius; }
