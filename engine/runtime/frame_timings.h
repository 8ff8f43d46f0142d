#pragma once

// Wall time spent in each step of the frame, summed over the frames a runtime runs while it holds a
// `FrameTimings`. It is off unless asked for (Runtime::SetFrameTimings): without one the frame reads
// no clock. Benchmarks use it to say which part of the engine a frame's time goes to.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/world.h"

namespace gloam {

struct FrameTimings {
    // The frame's steps as Runtime::Frame runs them. `Advance` is the sum of the systems' steps,
    // which `advance` holds one by one.
    enum Phase : std::size_t {
        Input,        ///< step 1
        Time,         ///< step 2
        Physics,      ///< step 3: OnPhysicsStep, the physics world's steps and their trigger reports
        Pointer,      ///< step 4
        Components,   ///< step 5: OnStart and OnFrame
        Scheduled,    ///< step 6: delayed calls and routines
        Advance,      ///< step 7: animation, audio, navigation and the other systems
        Present,      ///< step 8: GUI and rendering
        Destruction,  ///< step 9: deferred destruction and a requested scene load
        PhaseCount
    };

    std::array<double, PhaseCount> seconds{};  ///< per phase, seconds of wall time
    std::vector<double> advance;               ///< step 7 per system, in the world's system order
    std::int64_t frames = 0;

    void Reset() {
        seconds.fill(0.0);
        advance.assign(advance.size(), 0.0);
        frames = 0;
    }
    double Total() const {
        double sum = 0.0;
        for (double s : seconds) sum += s;
        return sum;
    }
    // Step 7's time of the system that is a T (0 when the world has none).
    template <class T>
    double AdvanceOf(const World& world) const {
        const auto& systems = world.Systems();
        for (std::size_t i = 0; i < systems.size() && i < advance.size(); ++i)
            if (dynamic_cast<const T*>(systems[i].get())) return advance[i];
        return 0.0;
    }
    static const char* PhaseName(std::size_t phase);
};

}  // namespace gloam
