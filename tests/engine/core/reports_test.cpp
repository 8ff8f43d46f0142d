// Reports from platform systems (trigger, collision and pointer reports go through World::Report)
// and the application pause, as the game's components receive them.

#include <stdexcept>

#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using gloam::test::Journal;
using Lines = std::vector<std::string>;

class ReportsTest : public gloam::test::CoreTest {};

class Pressable : public Component {
public:
    std::string label;
    bool throws = false;
    bool deactivates = false;

    void OnPointerPress() override {
        // The line is written before the component deactivates its object or throws, so the
        // journal shows the call even when it ends badly.
        Journal::Add(label + ".OnPointerPress" + (Enabled() ? "" : " (disabled)"));
        if (deactivates) Owner().SetActive(false);
        if (throws) throw std::runtime_error("jammed");
    }
    void OnApplicationPause(bool paused) override { Journal::Add(label + (paused ? ".Paused" : ".Resumed")); }
};

void PressAll(World& world, SceneObject& o) {
    // The callback's name is passed as text besides the call itself; it appears in the log line
    // when a component throws, as in "Pressable.OnPointerPress".
    world.Report(o, "OnPointerPress", [](Component& c) { c.OnPointerPress(); });
}

TEST_F(ReportsTest, ReportsReachEveryComponentOfAnActiveObjectEnabledOrNot) {
    SceneObject& button = Make("Button");
    auto& first = button.AddComponent<Pressable>();
    first.label = "First";
    first.throws = true;
    auto& second = button.AddComponent<Pressable>();
    second.label = "Second";
    second.SetEnabled(false);

    // First throws and Second is disabled. Both must still be called, and the exception must end
    // up as one logged error.
    PressAll(world, button);
    EXPECT_EQ(Journal::Take(), (Lines{"First.OnPointerPress", "Second.OnPointerPress (disabled)"}))
        << "an exception in one component does not keep the report from the next";
    EXPECT_EQ(log.Count(LogLevel::Error, "Pressable.OnPointerPress on \"Button\""), 1);

    button.SetActive(false);
    PressAll(world, button);
    EXPECT_TRUE(Journal::Take().empty()) << "an inactive object gets no reports";
}

TEST_F(ReportsTest, AReportThatDeactivatesItsObjectEndsTheDelivery) {
    SceneObject& lever = Make("Lever");
    auto& pull = lever.AddComponent<Pressable>();
    pull.label = "Pull";
    pull.deactivates = true;
    lever.AddComponent<Pressable>().label = "Lamp";

    // Pull switches the object off during its own call, so the second component, labelled Lamp,
    // must get nothing although it was active when the report began.
    PressAll(world, lever);
    EXPECT_EQ(Journal::Take(), (Lines{"Pull.OnPointerPress"}));
}

TEST_F(ReportsTest, ApplicationPauseReachesLiveComponentsInScriptOrder) {
    auto& live = Make("Holder").AddComponent<Pressable>();
    live.label = "Holder";
    auto& disabled = Make("Sleeper").AddComponent<Pressable>();
    disabled.label = "Sleeper";
    // Unlike a report, the application pause passes over a disabled component, and over one on an
    // inactive object like Away below.
    disabled.SetEnabled(false);
    Make("Away").AddComponent<Pressable>().label = "Away";
    world.Find("Away")->SetActive(false);

    ScriptedEvent pause;
    pause.frame = 2;
    pause.kind = ScriptedEvent::Kind::Pause;
    // The copy keeps frame 2, so both events fall in the same frame and must be delivered in
    // script order.
    ScriptedEvent resume = pause;
    resume.kind = ScriptedEvent::Kind::Resume;
    runtime.GetInput().SetScript({pause, resume});

    // Frame 1 comes before the scripted events, so nothing may be heard yet.
    Step();
    EXPECT_TRUE(Journal::Take().empty());
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Holder.Paused", "Holder.Resumed"}));
    EXPECT_TRUE(runtime.GetInput().ScriptFinished());
}

}  // namespace
