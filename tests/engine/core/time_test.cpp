// The frame's order, its clocks, physics steps on scaled time, and which components get frame callbacks.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using gloam::test::FrameRecorder;
using gloam::test::Journal;
using Lines = std::vector<std::string>;

class TimeTest : public gloam::test::CoreTest {};

// Schedules a delayed call and a routine when it starts, so that one frame shows every phase.
class Clockwork : public FrameRecorder {
public:
    void Describe(Schema& s) override {
        s.Method("Ping", &Clockwork::Ping);
        s.Routine("Wait", &Clockwork::Wait);
    }
    void OnStart() override {
        // The base class notes OnStart first, so that "Wait.begin", written as soon as the routine
        // starts, comes after it.
        FrameRecorder::OnStart();
        CallLater("Ping", 0.0f);
        StartRoutine("Wait");
    }
    void OnFrame() override {
        FrameRecorder::OnFrame();
        // The call from OnStart is used up in frame 1; this one makes the delayed-call phase show
        // in the second frame too.
        if (Time::FrameCount() == 2) CallLater("Ping", 0.0f);
    }
    void Ping() { Note("Ping"); }
    Routine Wait() {
        Note("Wait.begin");
        co_await NextFrame();
        Note("Wait.resumed");
        // Asked for in the middle of the frame, yet OnGui still follows: OnDisable and OnDestroy
        // wait for the frame's end.
        Destroy(Owner());
    }
};

TEST_F(TimeTest, OneFrameRunsItsPhasesInOrder) {
    Make("Clock").AddComponent<Clockwork>();
    Journal::Clear();

    Step();
    // No physics step yet: a component's first OnPhysicsStep follows its OnStart.
    EXPECT_EQ(Journal::Take(),
              (Lines{"Clock.OnStart", "Clock.Wait.begin", "Clock.OnFrame", "Clock.Ping", "Clock.OnGui"}));
    // Shows the whole order: physics steps, OnFrame, delayed calls, routines, OnGui and, last,
    // destruction.
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Clock.OnPhysicsStep", "Clock.OnFrame", "Clock.Ping", "Clock.Wait.resumed",
                                      "Clock.OnGui", "Clock.OnDisable", "Clock.OnDestroy"}));
}

// Writes what the clocks read in each physics step and frame.
class Pendulum : public Component {
public:
    // Steps are counted here and banked by the next OnFrame, which resets the count. This gives
    // the steps of one frame because a frame's physics steps run before its OnFrame.
    void OnPhysicsStep() override {
        ++steps;
        // The same DeltaTime call reads the fixed step here and the scaled frame time in OnFrame.
        physicsDelta.push_back(Time::DeltaTime());
    }
    void OnFrame() override {
        stepsPerFrame.push_back(steps);
        steps = 0;
        frameDelta.push_back(Time::DeltaTime());
        unscaledDelta.push_back(Time::UnscaledDeltaTime());
    }

    int steps = 0;
    std::vector<int> stepsPerFrame;
    std::vector<float> physicsDelta;
    std::vector<float> frameDelta;
    std::vector<float> unscaledDelta;
};

struct StepCase {
    const char* name;
    float timeScale;
    std::vector<float> frames;  ///< real seconds of each frame
    // Must have as many entries as the frames above, since the test compares it with one count per
    // OnFrame.
    std::vector<int> steps;     ///< physics steps due in each (fixed step 0.02 s, at most 8)
};

// Names the case in test output (the default would dump its bytes, padding included).
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class PhysicsStepTest : public TimeTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsStepTest, StepsFollowScaledTimeAndFramesAlwaysRun) {
    const StepCase& c = GetParam();
    auto& pendulum = Make("Pendulum").AddComponent<Pendulum>();
    // Without this frame the component would miss the physics steps of the first measured frame,
    // as it gets none before its OnStart.
    Step(1, 0.0f);  // starts it without advancing time
    // Drops the entry of the starting frame, so that index i below means frame i of the case. No
    // physics step ran in it, so physicsDelta is still empty.
    pendulum.stepsPerFrame.clear();
    pendulum.frameDelta.clear();
    pendulum.unscaledDelta.clear();

    Time::SetTimeScale(c.timeScale);
    // Summed in double so that rounding over the frames stays within the 1e-6 tolerance below.
    double scaled = 0.0;
    double unscaled = 0.0;
    for (float dt : c.frames) {
        Step(1, dt);
        scaled += static_cast<double>(dt * c.timeScale);
        unscaled += dt;
    }

    EXPECT_EQ(pendulum.stepsPerFrame, c.steps);
    ASSERT_EQ(pendulum.frameDelta.size(), c.frames.size()) << "OnFrame runs every frame, paused or not";
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        EXPECT_FLOAT_EQ(pendulum.frameDelta[i], c.frames[i] * c.timeScale) << "frame " << i;
        EXPECT_FLOAT_EQ(pendulum.unscaledDelta[i], c.frames[i]) << "frame " << i;
    }
    // Time scale changes how many steps run, not their length: at double speed a frame has two
    // steps of 0.02 s, not one of 0.04 s.
    for (float d : pendulum.physicsDelta) EXPECT_FLOAT_EQ(d, 0.02f) << "a physics step reads the fixed step";
    // The clock takes the whole frame even where physics is capped: the frame of 0.5 s counts in
    // full although its 8 steps cover only 0.16 s.
    EXPECT_NEAR(Time::SinceStart(), scaled, 1e-6);
    EXPECT_NEAR(Time::UnscaledSinceStart(), unscaled, 1e-6);
    EXPECT_EQ(Time::TimeScale(), c.timeScale);
}

// Time left over from a frame carries into the next: 0.05 s gives 2 steps and leaves 0.01 s, then
// 0.06 s gives 3. At half speed two frames of 0.01 s make one step. A frame of 0.5 s would owe 25
// steps; 8 run and the rest are dropped, so the next frame has 1 again.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsStepTest,
    ::testing::Values(StepCase{"RealTime", 1.0f, {0.02f, 0.02f, 0.02f}, {1, 1, 1}},
                      StepCase{"LongFrames", 1.0f, {0.05f, 0.05f, 0.05f, 0.05f}, {2, 3, 2, 3}},
                      StepCase{"UnevenFrames", 1.0f, {0.03f, 0.03f, 0.03f, 0.03f}, {1, 2, 1, 2}},
                      StepCase{"HalfSpeed", 0.5f, {0.02f, 0.02f, 0.02f, 0.02f}, {0, 1, 0, 1}},
                      StepCase{"DoubleSpeed", 2.0f, {0.02f, 0.02f}, {2, 2}},
                      StepCase{"Paused", 0.0f, {0.02f, 0.02f, 0.02f}, {0, 0, 0}},
                      StepCase{"CapDropsTheBacklog", 1.0f, {0.5f, 0.02f}, {8, 1}}),
    [](const auto& p) { return std::string(p.param.name); });

using Change = std::function<void(SceneObject& parent, SceneObject& object, Component& probe)>;

struct LiveCase {
    const char* name;
    Change change;
    // One number serves all three callbacks, because at 0.02 s a frame each frame has exactly one
    // physics step.
    int callbacks;  ///< of each of OnFrame, OnPhysicsStep and OnGui over three frames
};

void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }

class LiveOnlyTest : public TimeTest, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LiveOnlyTest, FrameCallbacksReachOnlyLiveComponents) {
    SceneObject& room = Make("Room");
    SceneObject& lamp = Make("Lamp", &room);
    auto& probe = lamp.AddComponent<FrameRecorder>();
    // Gets OnStart out of the way, so that a live component receives a physics step in every one
    // of the three counted frames.
    Step();
    Journal::Clear();

    GetParam().change(room, lamp, probe);
    Step(3);
    for (const char* callback : {"Lamp.OnFrame", "Lamp.OnPhysicsStep", "Lamp.OnGui"})
        EXPECT_EQ(Journal::Count(callback), GetParam().callbacks) << callback;
}

// Turning a component or its parent off and on again between two frames costs no callbacks, so
// those cases expect the full 3. A destroyed component keeps its turn in the current frame and
// expects 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveOnlyTest,
    ::testing::Values(LiveCase{"Live", [](SceneObject&, SceneObject&, Component&) {}, 3},
                      LiveCase{"Disabled", [](auto&, auto&, Component& c) { c.SetEnabled(false); }, 0},
                      LiveCase{"ObjectInactive", [](auto&, SceneObject& o, auto&) { o.SetActive(false); }, 0},
                      LiveCase{"ParentInactive", [](SceneObject& p, auto&, auto&) { p.SetActive(false); }, 0},
                      LiveCase{"DisabledAndEnabledAgain",
                               [](auto&, auto&, Component& c) {
                                   c.SetEnabled(false);
                                   c.SetEnabled(true);
                               },
                               3},
                      LiveCase{"DeactivatedAndActivatedAgain",
                               [](SceneObject& p, auto&, auto&) {
                                   p.SetActive(false);
                                   p.SetActive(true);
                               },
                               3},
                      // Destroyed at the end of the first of the three frames.
                      LiveCase{"Destroyed", [](auto&, auto&, Component& c) { Destroy(c); }, 1}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
