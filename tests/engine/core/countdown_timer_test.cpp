// Countdown timers ticked by the world on scaled time, with their started and stopped notices.

#include "engine/core/countdown_timer.h"
#include "tests/engine/core/core_test_support.h"

namespace gloam::test {
namespace {

using CountdownTimerTest = CoreTest;

TEST_F(CountdownTimerTest, ItRunsOnScaledTimeAndNotifiesOncePerRun) {
    CountdownTimer timer(0.1f);
    std::vector<std::string> notes;
    timer.started.Add([&] { notes.push_back("started " + std::to_string(Time::FrameCount())); });
    timer.stopped.Add([&] { notes.push_back("stopped " + std::to_string(Time::FrameCount())); });
    timer.Start();
    EXPECT_TRUE(timer.Running());
    EXPECT_FALSE(timer.Finished());
    Step(2);
    Time::SetTimeScale(0.0f);
    Step(10);
    EXPECT_TRUE(timer.Running()) << "held at time scale 0";
    timer.Start();  // restarts from the full duration without a second started notice
    Time::SetTimeScale(1.0f);
    Step(4);
    EXPECT_TRUE(timer.Running());
    Step(1);
    EXPECT_FALSE(timer.Running());
    EXPECT_TRUE(timer.Finished());
    EXPECT_EQ(notes, (std::vector<std::string>{"started 0", "stopped 17"}));
    Step(3);
    EXPECT_EQ(notes.size(), 2u);
}

TEST_F(CountdownTimerTest, ATimerRestartedWhenItStopsRunsAgainAndADestroyedOneDropsOut) {
    auto timer = std::make_unique<CountdownTimer>(0.04f);
    int stops = 0;
    timer->stopped.Add([&] {
        ++stops;
        timer->Start();
    });
    timer->Start();
    Step(6);
    EXPECT_EQ(stops, 3);
    timer.reset();
    Step(3);  // nothing left to tick
    EXPECT_EQ(stops, 3);
}

}  // namespace
}  // namespace gloam::test
