#pragma once

#include <cstdint>

namespace gloam {

// The clocks of one world. Scaled time drives physics, delayed calls, routines and destruction
// delays; unscaled time drives audio and the menus' own timers.
struct TimeState {
    float deltaTime = 0.0f;           ///< scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;   ///< real seconds of this frame
    float timeScale = 1.0f;           ///< [>= 0], read back exactly as written
    float fixedDeltaTime = 0.02f;     ///< seconds of one physics step
    int maxStepsPerFrame = 8;         ///< physics steps beyond this in one frame are dropped
    double time = 0.0;                ///< scaled seconds since the world started
    double unscaledTime = 0.0;
    double accumulator = 0.0;         ///< scaled time not yet consumed by physics steps
    std::int64_t frameCount = 0;      ///< frames begun so far
    bool inPhysicsStep = false;
};

// Read access to the current world's clocks, for components.
class Time {
public:
    // Scaled seconds of this frame; inside a physics step, the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    // Values below 0 are taken as 0.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static double SinceStart();
    static double UnscaledSinceStart();
    static std::int64_t FrameCount();
};

}  // namespace gloam
