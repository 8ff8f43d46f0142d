// Delayed calls and routines by name, on scaled time.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using gloam::test::Journal;
using Lines = std::vector<std::string>;

class SchedulingTest : public gloam::test::CoreTest {};

// Writes "Object.what@frame".
void Mark(const Component& c, const std::string& what) {
    // The frame number in each line lets one comparison check both the order of events and the
    // frame they fell in; before the first step it is 0.
    Journal::Add(c.Owner().Name() + "." + what + "@" + std::to_string(Time::FrameCount()));
}

// CallLater finds these methods by the names given in Describe, so a name left out there, such as
// "Chime", is an error.
class Bell : public Component {
public:
    void Describe(Schema& s) override {
        s.Method("Ring", &Bell::Ring);
        s.Method("Knock", &Bell::Knock);
        s.Method("Disarm", &Bell::Disarm);
        s.Method("Explode", &Bell::Explode);
        s.Method("Echo", &Bell::Echo);
    }
    void Ring() { Mark(*this, "Ring"); }
    void Knock() { Mark(*this, "Knock"); }
    void Disarm() {
        // The pending state is read before the cancel below. "Disarm armed" therefore proves that
        // Explode was still waiting, even when both are due in the same frame.
        Mark(*this, IsCallPending("Explode") ? "Disarm armed" : "Disarm");
        CancelCalls("Explode");
    }
    void Explode() { Mark(*this, "Explode"); }
    void Echo() {
        Mark(*this, "Echo");
        // A zero delay asked for from inside a delayed call tests that the new call is held over
        // to the next frame.
        CallLater("Ring", 0.0f);
    }
};

struct CallCase {
    const char* name;
    float delay;
    float timeScale;
    // Zero can stand for "never" because the earliest frame a call can run in is 1.
    int expectedFrame;  ///< counted from the request; 0: not within 20 frames
};

// Names the case in test output (the default would dump its bytes, padding included).
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class DelayedCallTimingTest : public SchedulingTest, public ::testing::WithParamInterface<CallCase> {};

// The call is asked for after five paused frames, so that scaled and real time differ.
TEST_P(DelayedCallTimingTest, RunsInTheFrameWhoseScaledTimeReachesTheDelay) {
    const CallCase& c = GetParam();
    auto& bell = Make("Bell").AddComponent<Bell>();
    Time::SetTimeScale(0.0f);
    Step(5);
    Time::SetTimeScale(c.timeScale);
    bell.CallLater("Ring", c.delay);
    EXPECT_TRUE(bell.IsCallPending("Ring"));
    EXPECT_FALSE(bell.IsCallPending("Knock"));

    Step(20);
    // The journal holds absolute frame numbers, so the five paused frames are added: a call
    // expected in frame 10 after the request appears as "Bell.Ring@15".
    const Lines expected = c.expectedFrame ? Lines{"Bell.Ring@" + std::to_string(5 + c.expectedFrame)} : Lines{};
    EXPECT_EQ(Journal::Take(), expected);
    // A call that has run is no longer pending; one held by a zero time scale still is after all
    // 20 frames.
    EXPECT_EQ(bell.IsCallPending("Ring"), c.expectedFrame == 0);
}

// A step is 0.02 s of real time. A delay of 0.1 s therefore takes 5 frames at scale 1 and 10 at
// scale 0.5, where each frame adds 0.01 s. At scale 0 it is never reached, while a zero delay is
// already due and runs in the next frame.
INSTANTIATE_TEST_SUITE_P(Cases, DelayedCallTimingTest,
                         ::testing::Values(CallCase{"NoDelay", 0.0f, 1.0f, 1}, CallCase{"Delay", 0.1f, 1.0f, 5},
                                           CallCase{"DelayIsScaledTime", 0.1f, 0.5f, 10},
                                           CallCase{"PausedDelayWaits", 0.1f, 0.0f, 0},
                                           CallCase{"PausedNoDelayStillRuns", 0.0f, 0.0f, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SchedulingTest, DelayedCallsRunWhileDisabledOrInactiveButNotAfterDestructionOrCancelling) {
    auto& disabled = Make("Disabled").AddComponent<Bell>();
    SceneObject& inactiveObject = Make("Inactive");
    auto& inactive = inactiveObject.AddComponent<Bell>();
    auto& destroyed = Make("Destroyed").AddComponent<Bell>();
    SceneObject& goneObject = Make("Gone");
    auto& gone = goneObject.AddComponent<Bell>();
    auto& cancelled = Make("Cancelled").AddComponent<Bell>();
    // All five calls are due in frame 3, so the changes made below, before the first step, decide
    // which of them still run.
    for (Bell* b : {&disabled, &inactive, &destroyed, &gone, &cancelled}) b->CallLater("Ring", 0.06f);

    disabled.SetEnabled(false);
    inactiveObject.SetActive(false);
    // One case destroys only the component and the next its whole object; the pending call must go
    // in both.
    Destroy(destroyed);
    Destroy(goneObject);
    cancelled.CallLater("Knock", 0.02f);
    // Cancelling by name must leave the Knock asked for just before, which runs in frame 1.
    cancelled.CancelCalls("Ring");
    Step(5);
    EXPECT_EQ(Journal::Take(), (Lines{"Cancelled.Knock@1", "Disabled.Ring@3", "Inactive.Ring@3"}));

    // Without a name every pending call of the component goes.
    cancelled.CallLater("Ring", 0.02f);
    cancelled.CallLater("Knock", 0.02f);
    cancelled.CancelCalls();
    EXPECT_FALSE(cancelled.IsCallPending());
    // Both calls would have been due in the first of these three frames.
    Step(3);
    EXPECT_TRUE(Journal::Take().empty());
}

TEST_F(SchedulingTest, CallsDueInOneFrameRunInDueOrderAndCancellingReachesThemToo) {
    auto& bell = Make("Bell").AddComponent<Bell>();
    bell.CallLater("Ring", 0.06f);
    bell.CallLater("Knock", 0.02f);
    bell.CallLater("Disarm", 0.04f);
    bell.CallLater("Explode", 0.05f);  // disarmed by an earlier call of the same frame
    // One frame of 0.1 s passes all four due times at once. They are taken as Knock 0.02, Disarm
    // 0.04, Explode 0.05, Ring 0.06, not in the order of the requests.
    Step(1, 0.1f);
    EXPECT_EQ(Journal::Take(), (Lines{"Bell.Knock@1", "Bell.Disarm armed@1", "Bell.Ring@1"}));

    // Equal due times keep the order they were asked for in.
    bell.CallLater("Ring", 0.02f);
    bell.CallLater("Knock", 0.02f);
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Bell.Ring@2", "Bell.Knock@2"}));
}

TEST_F(SchedulingTest, ACallAskedForByADelayedCallWaitsForTheNextFrame) {
    auto& bell = Make("Bell").AddComponent<Bell>();
    bell.CallLater("Echo", 0.0f);
    Step(2);
    // Were the new call run in the same frame, a method that asks for itself with no delay could
    // keep that frame from ending.
    EXPECT_EQ(Journal::Take(), (Lines{"Bell.Echo@1", "Bell.Ring@2"}));
}

TEST_F(SchedulingTest, UnknownMethodIsAnErrorAndSchedulesNothing) {
    auto& bell = Make("Bell").AddComponent<Bell>();
    bell.CallLater("Chime", 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error, "no method \"Chime\""), 1);
    EXPECT_FALSE(bell.IsCallPending());
}

// Routines listed in Describe can be started by name. Search and Fall are instead awaited by
// another routine, and Beep, which takes an argument, is called by the test and its Routine handed
// to StartRoutine.
class Guard : public Component {
public:
    bool gate = false;
    int ticks = 0;
    int* tally = nullptr;  ///< also counts ticks, for a test that outlives the guard

    void Describe(Schema& s) override {
        s.Routine("Patrol", &Guard::Patrol);
        s.Routine("Tick", &Guard::Tick);
        s.Routine("Hum", &Guard::Hum);
        s.Routine("Reload", &Guard::Reload);
        s.Routine("Collapse", &Guard::Collapse);
        s.Routine("Blink", &Guard::Blink);
    }

    // Goes through each kind of wait in turn, with a note after each, so the journal shows the
    // frame in which every wait ended.
    Routine Patrol() {
        Mark(*this, "start");
        co_await Seconds(0.1);
        Mark(*this, "seconds");
        co_await NextFrame();
        Mark(*this, "next frame");
        co_await Until([this] { return gate; });
        Mark(*this, "until");
        // The awaited routine runs at once up to its own first wait, and the caller goes on in the
        // same frame in which it finishes.
        co_await Search();
        Mark(*this, "after search");
    }
    Routine Search() {
        Mark(*this, "search");
        co_await Seconds(0.04);
        Mark(*this, "searched");
    }
    // Waits on the real clock, the way a pause menu's own timers do.
    Routine Blink() {
        co_await UnscaledSeconds(0.1);
        Mark(*this, "blink");
    }
    // Counts before it waits, so the start itself is one tick: after n frames the count is n + 1.
    // It never returns and runs until something stops it.
    Routine Tick() {
        for (;;) {
            ++ticks;
            // The pointer may be null. When set, the integer belongs to the test and must outlive
            // the routine.
            if (tally) ++*tally;
            co_await NextFrame();
        }
    }
    Routine Hum() {
        for (;;) {
            Mark(*this, "hum");
            co_await NextFrame();
        }
    }
    Routine Beep(int times) {
        for (int i = 0; i < times; ++i) {
            ++ticks;
            co_await NextFrame();
        }
    }
    // Stops everything of its component from inside itself and starts afresh, as a reload does.
    Routine Reload() {
        // Waiting first means the stop below happens while a frame is resuming routines, not
        // during StartRoutine.
        co_await NextFrame();
        // Stopping does not cut the body short: the lines below still run, up to the next wait,
        // which never returns.
        StopAllRoutines();
        Mark(*this, "reloading");
        // Started after the stop, so it must survive it and write its first line at once.
        StartRoutine("Hum");
        co_await NextFrame();
        ADD_FAILURE() << "a routine stopped from inside itself resumed";
    }
    // The same from a routine awaited by another.
    Routine Collapse() {
        co_await Fall();
        ADD_FAILURE() << "the caller of a stopped routine went on";
    }
    Routine Fall() {
        co_await NextFrame();
        // Ends the awaiting Collapse along with this routine, so neither may go past its wait.
        StopAllRoutines();
        Mark(*this, "fell");
        co_await NextFrame();
        ADD_FAILURE() << "a stopped child routine resumed";
    }
};

TEST_F(SchedulingTest, RoutineWaitsFollowScaledTimeFramesAndConditions) {
    auto& guard = Make("Guard").AddComponent<Guard>();
    ASSERT_TRUE(guard.StartRoutine("Patrol"));
    EXPECT_EQ(Journal::Take(), (Lines{"Guard.start@0"})) << "a routine runs to its first wait at once";

    // The 0.1 s wait ends in frame 5 and the frame wait in frame 6; frames 7 and 8 add nothing
    // because the gate is shut.
    Step(8);
    EXPECT_EQ(Journal::Take(), (Lines{"Guard.seconds@5", "Guard.next frame@6"}));
    // Opened between frames 8 and 9, so Until passes in frame 9. Search then waits 0.04 s, two
    // frames, and ends in frame 11 together with Patrol.
    guard.gate = true;
    Step(4);
    EXPECT_EQ(Journal::Take(),
              (Lines{"Guard.until@9", "Guard.search@9", "Guard.searched@11", "Guard.after search@11"}));
    EXPECT_FALSE(guard.IsRoutineRunning("Patrol"));
}

TEST_F(SchedulingTest, AtTimeScaleZeroSecondsHoldWhileFrameWaitsGoOn) {
    auto& guard = Make("Guard").AddComponent<Guard>();
    Time::SetTimeScale(0.0f);
    Step(5);  // real time moves on, scaled time does not
    guard.StartRoutine("Patrol");
    guard.StartRoutine("Tick");
    guard.StartRoutine("Blink");
    // Blink started in frame 5 and needs 0.1 s of real time, five frames, hence frame 10. Tick
    // counts once at its start and once in each of the ten frames, which makes 11.
    Step(10);
    EXPECT_EQ(Journal::Take(), (Lines{"Guard.start@5", "Guard.blink@10"})) << "unscaled waits run while paused";
    EXPECT_TRUE(guard.IsRoutineRunning("Patrol"));
    EXPECT_EQ(guard.ticks, 11) << "a routine waiting a frame resumes every frame, paused or not";

    Time::SetTimeScale(1.0f);
    // Patrol's 0.1 s only begins to pass now, after frame 15, and is over in frame 20.
    Step(5);
    EXPECT_EQ(Journal::Take(), (Lines{"Guard.seconds@20"}));
}

TEST_F(SchedulingTest, RoutinesRunWhileDisabledAndEndWithTheirObjectsActivity) {
    SceneObject& post = Make("Post");
    auto& guard = post.AddComponent<Guard>();
    guard.StartRoutine("Tick");
    guard.SetEnabled(false);
    Step(3);
    // One tick at the start and one for each of the three frames with the component disabled.
    EXPECT_EQ(guard.ticks, 4);
    EXPECT_TRUE(guard.IsRoutineRunning("Tick"));

    post.SetActive(false);
    // Checked without a step in between: deactivating the object ends its routines at once.
    EXPECT_FALSE(guard.IsRoutineRunning("Tick"));
    post.SetActive(true);
    Step(3);
    EXPECT_EQ(guard.ticks, 4) << "reactivation does not bring a routine back";

    // An inactive object starts nothing.
    post.SetActive(false);
    EXPECT_FALSE(guard.StartRoutine("Tick"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Post\" is inactive"), 1);
}

struct EndCase {
    const char* name;
    // Receives every object a case might act on; each case uses just one of them.
    std::function<void(SceneObject& parent, SceneObject& object, Guard& guard)> change;
    int ticksAfter;  ///< over the three frames after the change; destruction waits for the frame's end
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RoutineEndTest : public SchedulingTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEndTest, RoutineEnds) {
    SceneObject& tower = Make("Tower");
    SceneObject& post = Make("Post", &tower);
    auto& guard = post.AddComponent<Guard>();
    // Kept in the test because some cases destroy the guard, whose own count could not be read
    // afterwards.
    int ticks = 0;
    guard.tally = &ticks;
    guard.StartRoutine("Tick");
    guard.StartRoutine("Patrol");
    Step();
    EXPECT_EQ(ticks, 2);

    GetParam().change(tower, post, guard);
    Step(3);
    // Asks the world, since the guard may be gone. Zero covers both Tick and Patrol, which was
    // still in its 0.1 s wait.
    EXPECT_EQ(world.RunningRoutineCount(), 0u);
    EXPECT_EQ(ticks - 2, GetParam().ticksAfter);
}

// Deactivating and stopping take effect at once, so no tick follows. Destroy leaves the routine
// its turn in the current frame, so one more tick is counted before the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineEndTest,
    ::testing::Values(EndCase{"ParentDeactivated", [](SceneObject& p, SceneObject&, Guard&) { p.SetActive(false); }, 0},
                      EndCase{"ComponentDestroyed", [](SceneObject&, SceneObject&, Guard& g) { Destroy(g); }, 1},
                      EndCase{"ObjectDestroyed", [](SceneObject&, SceneObject& o, Guard&) { Destroy(o); }, 1},
                      EndCase{"AllStopped", [](SceneObject&, SceneObject&, Guard& g) { g.StopAllRoutines(); }, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SchedulingTest, StopRoutineByNameStopsEveryInstanceOfThatName) {
    auto& guard = Make("Guard").AddComponent<Guard>();
    guard.StartRoutine("Tick");
    // The name given here is what counts, not the method behind it: StopRoutine("Tick") must also
    // stop this Beep.
    guard.StartRoutine(guard.Beep(100), "Tick");
    const RoutineId beep = guard.StartRoutine(guard.Beep(100), "Beep");
    guard.StartRoutine(guard.Beep(100), "Beep");
    guard.StartRoutine("Hum");
    Step();
    // Four counting routines, each with one tick at its start and one in frame 1.
    EXPECT_EQ(guard.ticks, 8);

    guard.StopRoutine("Tick");
    EXPECT_FALSE(guard.IsRoutineRunning("Tick"));
    guard.StopRoutine(beep);
    EXPECT_TRUE(guard.IsRoutineRunning("Beep")) << "stopping by id stops that one only";
    Journal::Clear();
    Step(2);
    // Of the four only the second "Beep" is left, and it adds one tick in each of the two frames.
    EXPECT_EQ(guard.ticks, 10);
    EXPECT_EQ(Journal::Take(), (Lines{"Guard.hum@2", "Guard.hum@3"}));
}

TEST_F(SchedulingTest, StopAllRoutinesFromInsideARunningRoutine) {
    auto& guard = Make("Guard").AddComponent<Guard>();
    guard.StartRoutine("Tick");
    guard.StartRoutine("Reload");
    // In frame 1 Tick, started first, resumes before Reload and reaches 2. Reload then stops both
    // and starts Hum, which writes in that same frame and in the next two.
    Step(3);
    EXPECT_EQ(Journal::Take(), (Lines{"Guard.reloading@1", "Guard.hum@1", "Guard.hum@2", "Guard.hum@3"}));
    EXPECT_EQ(guard.ticks, 2) << "Tick ran at its start and once more in frame 1 before the reload";
    EXPECT_FALSE(guard.IsRoutineRunning("Reload"));
    EXPECT_FALSE(guard.IsRoutineRunning("Tick"));

    // Ends the Hum left over from the reload, whose lines would otherwise mix with those below.
    guard.StopAllRoutines();
    guard.StartRoutine("Collapse");
    Step(3);
    EXPECT_EQ(Journal::Take(), (Lines{"Guard.fell@4"}));
    EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

}  // namespace
