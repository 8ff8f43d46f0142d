// Callback order across activation, deactivation and destruction.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using gloam::test::Journal;
using gloam::test::Recorder;
using Lines = std::vector<std::string>;

class LifecycleTest : public gloam::test::CoreTest {};

// Adds a recorder to its own object in its first OnFrame, the way a component attaches a helper.
class Attacher : public Component {
public:
    void OnFrame() override {
        Journal::Add("Attacher.OnFrame");
        // Without this check each frame would attach another recorder.
        if (!added) added = &Owner().AddComponent<Recorder>();
    }
    Recorder* added = nullptr;
};

// Destroys its target in the next OnFrame after it is given one.
class Destroyer : public Component {
public:
    void OnFrame() override {
        if (!target) return;
        Journal::Add("Destroyer.OnFrame");
        Destroy(*target);
        // Clearing the pointer makes the request happen once, and keeps later frames from touching
        // an object that is gone after this one.
        target = nullptr;
    }
    SceneObject* target = nullptr;
};

TEST_F(LifecycleTest, FirstActivationCreatesEveryComponentButEnablesAndStartsOnlyEnabledOnes) {
    SceneObject& door = MakeInactive("Door");
    auto& lock = door.AddComponent<Recorder>();
    lock.label = "Lock";
    auto& hinge = door.AddComponent<Recorder>();
    hinge.label = "Hinge";
    hinge.SetEnabled(false);
    EXPECT_TRUE(Journal::Take().empty()) << "nothing runs on an object that was never active";

    door.SetActive(true);
    // Components come up one at a time in the order they were added: Lock is both created and
    // enabled before Hinge is created.
    EXPECT_EQ(Journal::Take(), (Lines{"Lock.OnCreate", "Lock.OnEnable", "Hinge.OnCreate"}));

    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Lock.OnStart", "Lock.OnFrame"}));
    EXPECT_FALSE(hinge.Started());

    // Enabled later, it starts before its first frame, and OnCreate does not run again.
    hinge.SetEnabled(true);
    EXPECT_EQ(Journal::Take(), (Lines{"Hinge.OnEnable"}));
    Step();
    // Starting is a separate pass ahead of the frame callbacks, so Hinge.OnStart comes before
    // Lock.OnFrame although Lock was added first.
    EXPECT_EQ(Journal::Take(), (Lines{"Hinge.OnStart", "Lock.OnFrame", "Hinge.OnFrame"}));

    // Another round of deactivation and activation neither creates nor starts anything again.
    door.SetActive(false);
    door.SetActive(true);
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Lock.OnDisable", "Hinge.OnDisable", "Lock.OnEnable", "Hinge.OnEnable",
                                      "Lock.OnFrame", "Hinge.OnFrame"}));
}

TEST_F(LifecycleTest, DisabledBeforeItsFirstFrameStartsOnlyOnceEnabled) {
    SceneObject& lamp = Make("Lamp");
    auto& r = lamp.AddComponent<Recorder>();
    // The lamp is active, so AddComponent has already run OnCreate and OnEnable. Switching off
    // before the first Step leaves the start pending rather than cancelled; it runs in the first
    // frame after the component is enabled again.
    r.SetEnabled(false);
    Step(2);
    EXPECT_EQ(Journal::Take(), (Lines{"Lamp.OnCreate", "Lamp.OnEnable", "Lamp.OnDisable"}));

    r.SetEnabled(true);
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Lamp.OnEnable", "Lamp.OnStart", "Lamp.OnFrame"}));
}

TEST_F(LifecycleTest, DeactivatingCallsOnDisableAtOnceOnTheObjectAndItsLiveChildren) {
    SceneObject& room = Make("Room");
    SceneObject& lamp = Make("Lamp", &room);
    SceneObject& bulb = Make("Bulb", &lamp);
    SceneObject& door = Make("Door", &room);
    room.AddComponent<Recorder>();
    lamp.AddComponent<Recorder>();
    bulb.AddComponent<Recorder>();
    // This recorder is already disabled when the room goes off, so no Door.OnDisable is expected
    // below.
    door.AddComponent<Recorder>().SetEnabled(false);
    Step();
    Journal::Clear();

    room.SetActive(false);
    EXPECT_EQ(Journal::Take(), (Lines{"Room.OnDisable", "Lamp.OnDisable", "Bulb.OnDisable"}));
    EXPECT_FALSE(bulb.ActiveInHierarchy());
    EXPECT_TRUE(bulb.ActiveSelf());
    Step(2);
    EXPECT_TRUE(Journal::Take().empty()) << "no frame callbacks reach an inactive tree";

    // A child switched off on its own stays off when the parent comes back.
    lamp.SetActive(false);
    room.SetActive(true);
    // Lamp was switched off while the room was already inactive, which called nothing a second
    // time. Now its own flag holds back both Lamp and Bulb, although Bulb's own flag is still on.
    EXPECT_EQ(Journal::Take(), (Lines{"Room.OnEnable"}));
    EXPECT_FALSE(bulb.ActiveInHierarchy());
    lamp.SetActive(true);
    EXPECT_EQ(Journal::Take(), (Lines{"Lamp.OnEnable", "Bulb.OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDeactivatesAndBack) {
    SceneObject& shelf = MakeInactive("Shelf");
    SceneObject& key = Make("Key");
    key.AddComponent<Recorder>();
    SceneObject& ring = Make("Ring", &key);
    ring.AddComponent<Recorder>();
    Journal::Clear();

    // Neither object's own flag is touched; the inactive parent alone makes the whole moved branch
    // inactive, and the callbacks run inside SetParent, parent first.
    key.GetTransform().SetParent(&shelf.GetTransform());
    EXPECT_EQ(Journal::Take(), (Lines{"Key.OnDisable", "Ring.OnDisable"}));
    EXPECT_FALSE(ring.ActiveInHierarchy());

    key.GetTransform().SetParent(nullptr);
    EXPECT_EQ(Journal::Take(), (Lines{"Key.OnEnable", "Ring.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsOnTheNextOne) {
    SceneObject& box = Make("Box");
    auto& attacher = box.AddComponent<Attacher>();
    Step();
    ASSERT_NE(attacher.added, nullptr);
    // OnCreate and OnEnable run inside AddComponent, in the middle of the frame, but the frame
    // does not go on to call the newcomer. Its OnStart opens the next frame, ahead of the
    // Attacher's OnFrame.
    EXPECT_EQ(Journal::Take(), (Lines{"Attacher.OnFrame", "Box.OnCreate", "Box.OnEnable"}));
    EXPECT_FALSE(attacher.added->Started());

    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Box.OnStart", "Attacher.OnFrame", "Box.OnFrame"}));
}

// Switches another component off and on again in its OnFrame of the frame it is told to.
class Flicker : public Component {
public:
    void OnFrame() override {
        // Both switches happen inside one OnFrame, while the frame is still going through its
        // components.
        if (Time::FrameCount() != frame) return;
        Journal::Add("Flicker.OnFrame");
        target->SetEnabled(false);
        target->SetEnabled(true);
    }
    Component* target = nullptr;
    std::int64_t frame = 0;
};

TEST_F(LifecycleTest, ComponentSwitchedOffAndOnAfterItsOnFrameGetsNoSecondOneThatFrame) {
    // The lamp is added before the flicker so that its OnFrame has already run when the flicker
    // acts.
    auto& lamp = Make("Lamp").AddComponent<Recorder>();
    auto& flicker = Make("Switch").AddComponent<Flicker>();
    flicker.target = &lamp;
    // Frame numbers count from 1 at the first Step, so this is the second Step, after both
    // components have started.
    flicker.frame = 2;
    Step();
    Journal::Clear();

    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Lamp.OnFrame", "Flicker.OnFrame", "Lamp.OnDisable", "Lamp.OnEnable"}));
    Step();
    // Exactly one line also shows that the switching did not leave the lamp registered twice.
    EXPECT_EQ(Journal::Take(), (Lines{"Lamp.OnFrame"}));
}

TEST_F(LifecycleTest, ComponentSwitchedOffAndOnBeforeItsTurnKeepsItsPlaceAndItsOnFrame) {
    auto& flicker = Make("Switch").AddComponent<Flicker>();
    // Here the lamp comes after the flicker, so it is switched while still waiting for its turn.
    // The recorder on "After" shows whether the lamp kept its place or moved to the end.
    auto& lamp = Make("Lamp").AddComponent<Recorder>();
    Make("After").AddComponent<Recorder>();
    flicker.target = &lamp;
    flicker.frame = 2;
    Step();
    Journal::Clear();

    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Flicker.OnFrame", "Lamp.OnDisable", "Lamp.OnEnable", "Lamp.OnFrame",
                                      "After.OnFrame"}));
    // Switched off for good, it leaves the frame; switched on later, it comes back at the end.
    lamp.SetEnabled(false);
    // The lamp sits out a whole frame here, unlike the switch within one OnFrame above, and so
    // loses its place in front of "After".
    Step();
    lamp.SetEnabled(true);
    Journal::Clear();
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"After.OnFrame", "Lamp.OnFrame"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameAndSkipsWhatWasNeverCreated) {
    SceneObject& crate = Make("Crate");
    SceneObject& lid = Make("Lid", &crate);
    SceneObject& hidden = MakeInactive("Hidden", &crate);
    // The Destroyer is added before the recorders, so its OnFrame comes first although the crate
    // object was made earlier. That order lets the test see the crate's OnFrame after the request.
    auto& destroyer = Make("Hammer").AddComponent<Destroyer>();
    crate.AddComponent<Recorder>();
    lid.AddComponent<Recorder>();
    hidden.AddComponent<Recorder>();
    Step();
    Journal::Clear();
    const std::size_t before = world.ObjectCount();

    // The plain references dangle once the tree is destroyed; these become empty instead and can
    // still be tested.
    Ref<SceneObject> crateRef(crate);
    Ref<SceneObject> hiddenRef(hidden);
    destroyer.target = &crate;
    Step();
    // The crate still gets this frame's OnFrame after the request: destruction happens at the frame's end.
    EXPECT_EQ(Journal::Take(), (Lines{"Destroyer.OnFrame", "Crate.OnFrame", "Lid.OnFrame", "Crate.OnDisable",
                                      "Lid.OnDisable", "Crate.OnDestroy", "Lid.OnDestroy"}));
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(hiddenRef) << "the whole tree goes, inactive children included";
    // The three are Crate, Lid and Hidden; Hammer stays. Hidden was never active, so it goes
    // without a callback, while the others all get OnDisable before the first OnDestroy.
    EXPECT_EQ(world.ObjectCount(), before - 3);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheOthersOfItsObject) {
    SceneObject& door = Make("Door");
    auto& a = door.AddComponent<Recorder>();
    a.label = "Lock";
    auto& b = door.AddComponent<Recorder>();
    b.label = "Hinge";
    Step();
    Journal::Clear();

    Destroy(a);
    // GetComponent gives the first match, so it returns Lock until the frame ends and Hinge
    // afterwards.
    EXPECT_EQ(door.GetComponent<Recorder>(), &a) << "still there until the frame ends";
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Lock.OnFrame", "Hinge.OnFrame", "Lock.OnDisable", "Lock.OnDestroy"}));
    EXPECT_EQ(door.GetComponent<Recorder>(), &b);
    Step();
    EXPECT_EQ(Journal::Take(), (Lines{"Hinge.OnFrame"}));
}

TEST_F(LifecycleTest, DestroyingAComponentThatWasNeverCreatedCallsNothing) {
    SceneObject& shelf = MakeInactive("Shelf");
    Ref<Recorder> r(shelf.AddComponent<Recorder>());
    Destroy(*r);
    Step();
    EXPECT_FALSE(r);
    // Activating the shelf afterwards is the real check: a recorder that had survived would now
    // write OnCreate.
    shelf.SetActive(true);
    Step();
    EXPECT_TRUE(Journal::Take().empty());
}

struct DelayCase {
    // It becomes part of the generated test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    float firstDelay;
    float secondDelay;  ///< < 0: no second request
    // Takes effect just before the request; the two frames before it run at half speed in each
    // case.
    float timeScale;
    bool component;    ///< destroy the component rather than its object
    int expectedFrame;  ///< the frame at whose end it is gone; 0: not within the run
};

// Names the case in test output (the default would dump its bytes, padding included).
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class DestroyDelayTest : public LifecycleTest, public ::testing::WithParamInterface<DelayCase> {};

// Frames of 0.1 s. The request is made after two frames at half speed, so that scaled and real time
// differ when it is made.
TEST_P(DestroyDelayTest, GoesAtTheEndOfTheFrameWhoseScaledTimeReachesTheEarliestRequest) {
    const DelayCase& c = GetParam();
    SceneObject& barrel = Make("Barrel");
    auto& r = barrel.AddComponent<Recorder>();
    // A reference to the common base lets one loop watch either an object or a component.
    Ref<Object> target = c.component ? Ref<Object>(&r) : Ref<Object>(&barrel);
    Time::SetTimeScale(0.5f);
    // This leaves scaled time at 0.1 s against 0.2 s of real time. A delay of 0.3 requested now is
    // due at scaled time 0.4, which full-speed frames reach as 0.2, 0.3, 0.4: the third frame.
    Step(2, 0.1f);
    Time::SetTimeScale(c.timeScale);
    auto request = [&](float delay) {
        if (c.component) Destroy(r, delay);
        else Destroy(barrel, delay);
    };
    request(c.firstDelay);
    // Both requests are made with no frame between them, so the earlier deadline has to win
    // whichever came first.
    if (c.secondDelay >= 0.0f) request(c.secondDelay);

    int goneAt = 0;
    // Twelve frames cover 1.2 s at full speed, more than the longest delay of 1 s, so a request
    // that wrongly waited for the longer delay would still show up as a wrong frame. A goneAt left
    // at 0 means the target outlived the run.
    for (int frame = 1; frame <= 12 && goneAt == 0; ++frame) {
        Step(1, 0.1f);
        if (!target) goneAt = frame;
    }
    EXPECT_EQ(goneAt, c.expectedFrame);
    if (goneAt != 0) {
        // Two requests for the same target must still give a single OnDestroy. The check is
        // skipped for the paused case, where nothing is destroyed.
        EXPECT_EQ(Journal::Count("Barrel.OnDestroy"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyDelayTest,
                         ::testing::Values(DelayCase{"NoDelay", 0.0f, -1.0f, 1.0f, false, 1},
                                           DelayCase{"Delay", 0.3f, -1.0f, 1.0f, false, 3},
                                           DelayCase{"LaterLongerDelayDoesNotPostpone", 0.3f, 1.0f, 1.0f, false, 3},
                                           DelayCase{"LaterShorterDelayBringsForward", 1.0f, 0.2f, 1.0f, false, 2},
                                           DelayCase{"DelayIsScaledTime", 0.3f, -1.0f, 0.5f, false, 6},
                                           DelayCase{"PausedNoDelayStillGoes", 0.0f, -1.0f, 0.0f, false, 1},
                                           DelayCase{"PausedDelayWaits", 0.1f, -1.0f, 0.0f, false, 0},
                                           DelayCase{"ComponentDelay", 0.3f, 1.0f, 1.0f, true, 3},
                                           DelayCase{"ComponentDelayIsScaledTime", 0.2f, -1.0f, 0.5f, true, 4}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
