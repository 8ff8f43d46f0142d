// Ref as a weak handle, and MissingReference caught at the callback boundary.

#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using gloam::test::Journal;
using gloam::test::Recorder;

class RefTest : public gloam::test::CoreTest {};

class Destroyer : public Component {
public:
    void OnFrame() override {
        if (!target) return;
        Destroy(*target);
        target = nullptr;
    }
    SceneObject* target = nullptr;
};

// Reads its references each frame, falling back to its twin when the first is empty.
class Watcher : public Component {
public:
    void OnFrame() override {
        SceneObject* seen = target ? target.Get() : twin.Get();
        Journal::Add("Watcher sees " + (seen ? seen->Name() : std::string("nothing")));
    }
    Ref<SceneObject> target;
    Ref<SceneObject> twin;
};

TEST_F(RefTest, DestroyedTargetStaysReadableUntilTheFrameEndsThenReadsEmpty) {
    auto& destroyer = Make("Hammer").AddComponent<Destroyer>();
    auto& watcher = Make("Eye").AddComponent<Watcher>();
    SceneObject& crate = Make("Crate");
    SceneObject& lid = Make("Lid", &crate);
    Ref<SceneObject> crateRef(crate);
    Ref<Transform> lidTransform(lid.GetTransform());
    Ref<Recorder> crateComponent(crate.AddComponent<Recorder>());
    watcher.target = crateRef;
    watcher.twin = Make("Spare");
    Step();
    Journal::Clear();

    destroyer.target = &crate;
    Step();
    EXPECT_TRUE(Journal::Has("Watcher sees Crate")) << "the same frame still reads the destroyed crate";

    EXPECT_FALSE(crateRef);
    EXPECT_TRUE(crateRef == nullptr);
    EXPECT_EQ(crateRef.Get(), nullptr);
    EXPECT_EQ(lidTransform.Get(), nullptr) << "a child's transform goes with the tree";
    EXPECT_EQ(crateComponent.Get(), nullptr);
    EXPECT_THROW((void)crateRef->Name(), MissingReference);
    EXPECT_THROW((void)*crateComponent, MissingReference);

    Journal::Clear();
    Step();
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Watcher sees Spare"}));

    // Freed slots are reused by new objects; an old handle must not read the newcomer.
    std::vector<Ref<SceneObject>> fresh;
    for (int i = 0; i < 8; ++i) fresh.emplace_back(Make("Fresh"));
    EXPECT_EQ(crateRef.Get(), nullptr);
    EXPECT_EQ(lidTransform.Get(), nullptr);
    for (const auto& f : fresh) {
        EXPECT_TRUE(f);
        EXPECT_FALSE(f == crateRef);
    }
}

TEST_F(RefTest, DestroyingAComponentEmptiesOnlyReferencesToIt) {
    SceneObject& lamp = Make("Lamp");
    Ref<Recorder> bulb(lamp.AddComponent<Recorder>());
    Ref<SceneObject> lampRef(lamp);
    Ref<Component> asBase = bulb;
    Destroy(*bulb);
    EXPECT_TRUE(bulb);
    Step();
    EXPECT_FALSE(bulb);
    EXPECT_FALSE(asBase);
    ASSERT_TRUE(lampRef);
    EXPECT_EQ(lampRef->GetComponent<Recorder>(), nullptr);
}

// Fails in the callback it is told to, through an empty reference or a plain exception.
class Thrower : public Component {
public:
    std::string where;
    bool plain = false;
    Ref<SceneObject> missing;

    void Describe(Schema& s) override {
        s.Method("Fail", &Thrower::Fail);
        s.Routine("FailLater", &Thrower::FailLater);
    }
    void OnStart() override {
        if (where == "OnStart") Fail();
        if (where == "DelayedCall") CallLater("Fail", 0.0f);
        if (where == "Routine") StartRoutine("FailLater");
    }
    void OnFrame() override {
        Journal::Add("Turret.OnFrame");
        if (where == "OnFrame") Fail();
    }
    void Fail() {
        if (plain) throw std::runtime_error("jammed");
        Journal::Add("Turret sees " + missing->Name());
    }
    Routine FailLater() {
        co_await NextFrame();
        Fail();
    }
};

struct FailureCase {
    const char* where;
    bool plain;
    LogLevel level;
    const char* fragment;  ///< the callback and object named by the log line
    int lines;             ///< over two frames
};

// Names the case in test output (the default would dump its bytes, padding included).
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.where; }

class CallbackFailureTest : public RefTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CallbackFailureTest, IsLoggedNamingTheObjectAndTheFrameGoesOn) {
    const FailureCase& c = GetParam();
    SceneObject& turret = Make("Turret");
    auto& thrower = turret.AddComponent<Thrower>();
    thrower.where = c.where;
    thrower.plain = c.plain;
    Make("Witness").AddComponent<Recorder>();
    Step(2);

    EXPECT_EQ(log.Count(c.level, c.fragment), c.lines);
    const LogLevel other = c.level == LogLevel::Warning ? LogLevel::Error : LogLevel::Warning;
    EXPECT_EQ(log.Count(other), 0);
    EXPECT_EQ(Journal::Count("Turret.OnFrame"), 2) << "the failing component keeps its callbacks";
    EXPECT_EQ(Journal::Count("Witness.OnFrame"), 2) << "the next component still runs";
    EXPECT_FALSE(thrower.IsRoutineRunning("FailLater"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackFailureTest,
    ::testing::Values(FailureCase{"OnFrame", false, LogLevel::Warning, "OnFrame on \"Turret\"", 2},
                      FailureCase{"OnStart", false, LogLevel::Warning, "OnStart on \"Turret\"", 1},
                      FailureCase{"DelayedCall", false, LogLevel::Warning, "Fail on \"Turret\"", 1},
                      FailureCase{"Routine", false, LogLevel::Warning, "routine FailLater on \"Turret\"", 1},
                      FailureCase{"OnFrame", true, LogLevel::Error, "OnFrame on \"Turret\": jammed", 2}),
    [](const auto& p) { return std::string(p.param.where) + (p.param.plain ? "Exception" : "MissingReference"); });

class Marker : public DataAsset {
public:
    explicit Marker(int number) : n(number) {}
    void OnDisable() override { Journal::Add("Marker " + std::to_string(n) + " disabled"); }
    int n;
};

// A second asset under a taken name replaces the first: references to the first read empty, the
// name finds the second, and the end of the run disables it once (and nothing freed).
TEST_F(RefTest, AnAssetAddedUnderATakenNameReplacesTheOldOne) {
    {
        Runtime own(gloam::test::EmptyContent());
        World& w = own.GetWorld();
        Ref<DataAsset> first(w.AddAsset("Noise", std::make_unique<Marker>(1), TypeInfoOf<Marker>()));
        DataAsset& second = w.AddAsset("Noise", std::make_unique<Marker>(2), TypeInfoOf<Marker>());
        EXPECT_EQ(first.Get(), nullptr);
        EXPECT_EQ(w.FindAsset("Noise"), &second);
        EXPECT_EQ(static_cast<Marker&>(second).n, 2);
        Journal::Clear();
    }
    EXPECT_EQ(Journal::Lines(), std::vector<std::string>{"Marker 2 disabled"});
}

}  // namespace
