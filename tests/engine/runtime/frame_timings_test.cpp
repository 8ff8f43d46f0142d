// The frame's timing hook: while a runtime holds a FrameTimings, each step of the frame adds its wall
// time to its own phase, and step 7 to the system that took it. Only lower bounds are checked: work
// that sleeps a known time must show up at least that long in its phase and nowhere else in bulk.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/runtime/frame_timings.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;
using namespace std::chrono_literals;

constexpr auto kNap = 3ms;
constexpr double kNapSeconds = 0.003;

int g_naps = 0;
void Nap() {
    std::this_thread::sleep_for(kNap);
    ++g_naps;
}

class NapsInFrame : public Component {
public:
    void OnFrame() override { Nap(); }
};
class NapsInPhysicsStep : public Component {
public:
    void OnPhysicsStep() override { Nap(); }
};
class NapsInAdvance : public EngineSystem {
public:
    void Advance(float, float) override { Nap(); }
};

RuntimeOptions NoContent() {
    RuntimeOptions options;
    options.contentDir = std::filesystem::path(::testing::TempDir()) / "gloam-timings-content";
    std::filesystem::create_directories(options.contentDir);
    options.bootHooks = false;
    return options;
}

TEST(FrameTimings, EachStepOfTheFrameIsChargedToItsOwnPhase) {
    struct Case {
        const char* what;
        bool frame, physics, system;
    };
    const Case cases[] = {
        {"OnFrame", true, false, false},
        {"OnPhysicsStep", false, true, false},
        {"a system's Advance", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime runtime(NoContent());
        World& world = runtime.GetWorld();
        SceneObject& o = world.CreateObject("Sleeper");
        if (c.frame) o.AddComponent<NapsInFrame>();
        if (c.physics) o.AddComponent<NapsInPhysicsStep>();
        if (c.system) world.AddSystem<NapsInAdvance>();
        FrameTimings timings;
        runtime.SetFrameTimings(&timings);
        constexpr int kFrames = 4;
        g_naps = 0;
        runtime.RunFrames(kFrames, 0.02f);

        EXPECT_EQ(timings.frames, kFrames);
        ASSERT_GE(g_naps, kFrames - 1);  // a physics step in (nearly) every frame
        const double napped = g_naps * kNapSeconds;
        const double components = timings.seconds[FrameTimings::Components];
        const double physics = timings.seconds[FrameTimings::Physics];
        const double advance = timings.seconds[FrameTimings::Advance];
        const double mine = timings.AdvanceOf<NapsInAdvance>(world);
        EXPECT_GE(components, c.frame ? napped : 0.0);
        EXPECT_GE(physics, c.physics ? napped : 0.0);
        EXPECT_GE(advance, c.system ? napped : 0.0);
        EXPECT_GE(mine, c.system ? napped : 0.0);
        EXPECT_LE(mine, advance);
        // The naps land in their phase: the phases that did not nap stay well under them.
        if (!c.frame) {
            EXPECT_LT(components, napped / 2);
        }
        if (!c.physics) {
            EXPECT_LT(physics, napped / 2);
        }
        if (!c.system) {
            EXPECT_LT(advance, napped / 2);
        }
        EXPECT_GE(timings.Total(), napped);
    }
}

TEST(FrameTimings, OnlyTheFramesRunWhileSetAreCounted) {
    Runtime runtime(NoContent());
    runtime.GetWorld().CreateObject("Sleeper").AddComponent<NapsInFrame>();
    FrameTimings timings;
    runtime.RunFrames(2, 0.02f);
    runtime.SetFrameTimings(&timings);
    g_naps = 0;
    runtime.RunFrames(3, 0.02f);
    EXPECT_EQ(g_naps, 3);
    runtime.SetFrameTimings(nullptr);
    runtime.RunFrames(2, 0.02f);
    EXPECT_EQ(timings.frames, 3);
    const double components = timings.seconds[FrameTimings::Components];
    EXPECT_GE(components, 3 * kNapSeconds);

    timings.Reset();
    EXPECT_EQ(timings.frames, 0);
    EXPECT_EQ(timings.Total(), 0.0);
    EXPECT_FALSE(timings.advance.empty());  // the per-system slots stay, zeroed
    for (double s : timings.advance) EXPECT_EQ(s, 0.0);
}

}  // namespace
