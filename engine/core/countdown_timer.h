#pragma once

#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace gloam {

// A countdown on scaled game time, for objects that get no frame callback of their own (data assets).
// While it runs, the current world's CountdownTimers system subtracts each frame's scaled time; when
// the remaining time reaches 0 it stops and raises `stopped`. A time scale of 0 holds it.
class CountdownTimer : public Object {
public:
    explicit CountdownTimer(float durationSeconds = 0.0f) : duration(durationSeconds) {}

    float duration;          ///< seconds, [>= 0]
    float remaining = 0.0f;  ///< seconds left; 0 or less (within kTimeEpsilon) once finished
    CallbackList<> started;
    CallbackList<> stopped;

    bool Running() const { return running_; }
    // Allows for frame times adding up a little short of a round duration.
    bool Finished() const { return remaining <= kTimeEpsilon; }

    // Sets the remaining time to the full duration; raises `started` only when it was not running.
    void Start();
    // Stops without finishing; raises `stopped` when it was running.
    void Stop();
    // Advances by `dt` scaled seconds; the system calls it each frame.
    void Tick(float dt);

private:
    bool running_ = false;
};

// Ticks every running countdown timer of the world at the frame's animation step, on scaled time.
// Timers are held by handle, so one destroyed by its owner simply drops out.
class CountdownTimers : public EngineSystem {
public:
    void Advance(float dt, float unscaledDt) override;
    void Track(const CountdownTimer& timer);

private:
    std::vector<Handle> timers_;
};

}  // namespace gloam
