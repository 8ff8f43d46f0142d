/*
 * Static accessors that look up the current world's TimeState on every call, so they hold no state
 * of their own and follow a change of current world.
 */
#include "engine/core/time.h"

#include "engine/core/world.h"

namespace gloam {

float Time::DeltaTime() {
    const TimeState& t = World::Current().Clock();
    return t.inPhysicsStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return World::Current().Clock().unscaledDeltaTime; }
float Time::TimeScale() { return World::Current().Clock().timeScale; }
void Time::SetTimeScale(float scale) { World::Current().Clock().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::FixedDeltaTime() { return World::Current().Clock().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN values fail this test and leave the previous step in force.
    if (seconds > 0.0f) World::Current().Clock().fixedDeltaTime = seconds;
}
double Time::SinceStart() { return World::Current().Clock().time; }
double Time::UnscaledSinceStart() { return World::Current().Clock().unscaledTime; }
std::int64_t Time::FrameCount() { return World::Current().Clock().frameCount; }

}  // namespace gloam
