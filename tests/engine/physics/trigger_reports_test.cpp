#include <random>

#include "engine/physics/bullet_glue.h"
#include "tests/engine/physics/physics_test_support.h"

namespace gloam::test {
namespace {

class TriggerReports : public PhysicsTest {
protected:
    TriggerReports() : volume(Box("Volume", {0, 0, 0}, {2, 2, 2}, true)) { Recording(volume); }
    BoxCollider& volume;
};

TEST_F(TriggerReports, EnterStayLeaveReachBothSidesOncePerStep) {
    PhysicsBody& mover = Mover("Mover", {5, 0, 0});
    StepPhysics();
    EXPECT_TRUE(Journal::Take().empty());

    mover.GetTransform().SetPosition({0.5f, 0, 0});
    StepPhysics();
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Volume.OnTriggerEnter(Mover)", "Mover.OnTriggerEnter(Volume)"}));
    StepPhysics(3);
    EXPECT_EQ(Journal::Count("Volume.OnTriggerStay(Mover)"), 3);
    EXPECT_EQ(Journal::Count("Mover.OnTriggerStay(Volume)"), 3);
    Journal::Clear();

    mover.GetTransform().SetPosition({5, 0, 0});
    StepPhysics();
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Volume.OnTriggerLeave(Mover)", "Mover.OnTriggerLeave(Volume)"}));
    StepPhysics();
    EXPECT_TRUE(Journal::Take().empty());
}

TEST_F(TriggerReports, StaticCollidersDoNotReportEachOther) {
    Recording(Box("Wall", {0.5f, 0, 0}, {1, 1, 1}));
    Recording(Box("OtherVolume", {-0.5f, 0, 0}, {1, 1, 1}, true));
    StepPhysics(2);
    EXPECT_TRUE(Journal::Take().empty());
}

TEST_F(TriggerReports, ACharacterControllerCountsAsABody) {
    SceneObject& player = Make("Player");
    player.GetTransform().SetPosition({0, 0, 0});
    player.AddComponent<CharacterController>();
    StepPhysics();
    EXPECT_TRUE(Journal::Has("Volume.OnTriggerEnter(Player)"));
}

TEST_F(TriggerReports, ReachDisabledComponentsButNotInactiveObjects) {
    Mover("Mover", {0, 0, 0});
    volume.Owner().GetComponent<ReportRecorder>()->SetEnabled(false);
    StepPhysics();
    EXPECT_TRUE(Journal::Has("Volume.OnTriggerEnter(Mover)"));
}

TEST_F(TriggerReports, StopWhilePhysicsIsPaused) {
    Mover("Mover", {0, 0, 0});
    StepPhysics();
    Journal::Clear();
    Time::SetTimeScale(0.0f);
    StepPhysics(3);
    EXPECT_TRUE(Journal::Take().empty());
    Time::SetTimeScale(1.0f);
    StepPhysics();
    EXPECT_TRUE(Journal::Has("Volume.OnTriggerStay(Mover)"));
}

TEST_F(TriggerReports, AVolumeActivatedAroundABodyReportsItInItsFirstStep) {
    Mover("Mover", {0, 0, 0});
    volume.Owner().SetActive(false);
    StepPhysics(2);
    Journal::Clear();
    volume.Owner().SetActive(true);
    StepPhysics();
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{"Volume.OnTriggerEnter(Mover)", "Mover.OnTriggerEnter(Volume)"}));
}

// Each way of taking a collider out inside a volume ends the contact silently; bringing it back
// inside enters again.
enum class TakeOut { Deactivate, DisableCollider, DisableVolume };

std::string TakeOutName(const ::testing::TestParamInfo<TakeOut>& info) {
    switch (info.param) {
        case TakeOut::Deactivate: return "Deactivate";
        case TakeOut::DisableCollider: return "DisableCollider";
        case TakeOut::DisableVolume: return "DisableVolume";
    }
    return "Unknown";
}

class TriggerTakeOut : public TriggerReports, public ::testing::WithParamInterface<TakeOut> {};

TEST_P(TriggerTakeOut, EndsTheContactWithoutALeaveAndBringingBackEntersAgain) {
    PhysicsBody& mover = Mover("Mover", {0, 0, 0});
    StepPhysics(2);
    Journal::Clear();
    auto set = [&](bool on) {
        switch (GetParam()) {
            case TakeOut::Deactivate: mover.Owner().SetActive(on); break;
            case TakeOut::DisableCollider: mover.Owner().GetComponent<SphereCollider>()->SetEnabled(on); break;
            case TakeOut::DisableVolume: volume.SetEnabled(on); break;
        }
    };
    set(false);
    StepPhysics(2);
    EXPECT_TRUE(Journal::Take().empty());
    set(true);
    StepPhysics();
    EXPECT_TRUE(Journal::Has("Volume.OnTriggerEnter(Mover)"));
    EXPECT_FALSE(Journal::Has("Volume.OnTriggerLeave(Mover)"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerTakeOut,
                         ::testing::Values(TakeOut::Deactivate, TakeOut::DisableCollider, TakeOut::DisableVolume),
                         TakeOutName);

TEST_F(TriggerReports, DestroyingAColliderInsideReportsNoLeave) {
    PhysicsBody& mover = Mover("Mover", {0, 0, 0});
    StepPhysics();
    Journal::Clear();
    // Destruction takes effect at the end of the frame; that frame's step already reports nothing
    // of the mover, and nothing ends later.
    Destroy(mover.Owner());
    StepPhysics(2);
    EXPECT_TRUE(Journal::Take().empty());
    Mover("Second", {0, 0, 0});
    StepPhysics();
    Journal::Clear();
    Destroy(volume.Owner());
    StepPhysics(2);
    EXPECT_TRUE(Journal::Take().empty());
    // A destruction that is not yet due leaves the reports as they were until it is.
    PhysicsBody& third = Mover("Third", {0.2f, 0, 0});
    Recording(Box("Late", {0, 0, 0}, {2, 2, 2}, true));
    StepPhysics();
    Journal::Clear();
    Destroy(third.Owner(), 2 * kDt);
    StepPhysics();
    EXPECT_TRUE(Journal::Has("Late.OnTriggerStay(Third)"));
    Journal::Clear();
    StepPhysics(2);
    EXPECT_FALSE(Journal::Has("Late.OnTriggerStay(Third)"));
}

// A volume that destroys something in its first stay report, in a frame of three physics steps: what
// is being destroyed hears nothing more in that frame's later steps, though it goes only at the frame's
// end. (A one-shot trigger that removes its object must not fire again in the next step.)
enum class DestroyInStay { OwnObject, ItsParent, TheComponent };

std::string DestroyInStayName(const ::testing::TestParamInfo<DestroyInStay>& info) {
    switch (info.param) {
        case DestroyInStay::OwnObject: return "OwnObject";
        case DestroyInStay::ItsParent: return "ItsParent";
        case DestroyInStay::TheComponent: return "TheComponent";
    }
    return "Unknown";
}

class TriggerDestroyedInAStep : public PhysicsTest, public ::testing::WithParamInterface<DestroyInStay> {};

TEST_P(TriggerDestroyedInAStep, HearsNothingInTheFramesLaterSteps) {
    struct DestroyOnStay : Component {
        DestroyInStay what = DestroyInStay::OwnObject;
        void OnTriggerStay(Collider& other) override {
            Journal::Add("Destroyer.OnTriggerStay(" + other.Owner().Name() + ")");
            switch (what) {
                case DestroyInStay::OwnObject: Destroy(Owner()); break;
                case DestroyInStay::ItsParent: Destroy(Owner().GetTransform().Parent()->Owner()); break;
                case DestroyInStay::TheComponent: Destroy(*this); break;
            }
        }
    };
    SceneObject& cutscene = Make("Cutscene");
    BoxCollider& volume = Solid<BoxCollider>("Volume", {0, 0, 0}, &cutscene);
    volume.size = {2, 2, 2};
    volume.isTrigger = true;
    volume.Owner().AddComponent<DestroyOnStay>().what = GetParam();
    Mover("Mover", {0, 0, 0});
    StepPhysics();  // the enter
    Journal::Clear();
    ASSERT_EQ(world.Clock().fixedDeltaTime, kDt);
    Step(1, 3 * kDt);
    EXPECT_EQ(Journal::Count("Destroyer.OnTriggerStay(Mover)"), 1);
    // Only the component went: its object's collider is still there and still reported.
    const bool objectGoes = GetParam() != DestroyInStay::TheComponent;
    EXPECT_EQ(Journal::Count("Mover.OnTriggerStay(Volume)"), objectGoes ? 1 : 3);
    Journal::Clear();
    Step(1, 3 * kDt);
    EXPECT_EQ(Journal::Count("Destroyer.OnTriggerStay(Mover)"), 0);
    EXPECT_EQ(Journal::Count("Mover.OnTriggerStay(Volume)"), objectGoes ? 0 : 3);
    EXPECT_FALSE(Journal::Has("Mover.OnTriggerLeave(Volume)"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerDestroyedInAStep,
                         ::testing::Values(DestroyInStay::OwnObject, DestroyInStay::ItsParent,
                                           DestroyInStay::TheComponent),
                         DestroyInStayName);

TEST_F(TriggerReports, AReportThatDisablesTheOtherColliderStopsItsReports) {
    // The volume's own reaction to an enter switches the mover's collider off before the mover is told.
    struct Disarm : Component {
        void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
    };
    volume.Owner().AddComponent<Disarm>();
    Mover("Mover", {0, 0, 0});
    StepPhysics(2);
    EXPECT_TRUE(Journal::Has("Volume.OnTriggerEnter(Mover)"));
    EXPECT_FALSE(Journal::Has("Mover.OnTriggerEnter(Volume)"));
    EXPECT_FALSE(Journal::Has("Volume.OnTriggerStay(Mover)"));
}

TEST_F(TriggerReports, LayersThatDoNotMeetAreNeverPaired) {
    world.SetLayerName(9, "Ghosts");
    PhysicsBody& mover = Mover("Mover", {5, 0, 0});
    mover.Owner().SetLayer(9);
    physics().SetLayerCollision(0, 9, false);
    mover.GetTransform().SetPosition({0, 0, 0});
    StepPhysics(2);
    EXPECT_TRUE(Journal::Take().empty());
    // Filtered in the broadphase: the pair never reaches the narrow phase.
    EXPECT_EQ(physics().Library().dispatcher.getNumManifolds(), 0);
    physics().SetLayerCollision(0, 9, true);
    StepPhysics();
    EXPECT_TRUE(Journal::Has("Volume.OnTriggerEnter(Mover)"));
}

TEST_F(TriggerReports, ARadiusSetAfterAddingTakesEffectAtTheNextStep) {
    // Built the way the AI builds its sensing sphere: added first, then sized and made a trigger.
    SceneObject& ai = Make("Sense");
    ai.GetTransform().SetPosition({6, 0, 0});
    ai.AddComponent<PhysicsBody>().isKinematic = true;
    SphereCollider& sense = ai.AddComponent<SphereCollider>();
    Recording(sense);
    sense.isTrigger = true;
    StepPhysics();
    EXPECT_FALSE(Journal::Has("Sense.OnTriggerEnter(Volume)"));
    sense.radius = 6.0f;
    StepPhysics();
    EXPECT_TRUE(Journal::Has("Sense.OnTriggerEnter(Volume)"));
}

TEST_F(TriggerReports, StayReachesOnlyItsHandlersDisabledOnesAndOnesAddedLater) {
    // Handles enter only: stay costs it nothing after the first step inside.
    struct EnterOnly : Component {
        void OnTriggerEnter(Collider&) override {}
    };
    EnterOnly& enterOnly = volume.Owner().AddComponent<EnterOnly>();
    ReportRecorder& recorder = *volume.Owner().GetComponent<ReportRecorder>();
    recorder.SetEnabled(false);
    Mover("Mover", {0, 0, 0});
    StepPhysics(3);
    EXPECT_EQ(Journal::Count("Volume.OnTriggerStay(Mover)"), 2);
    EXPECT_FALSE(enterOnly.WantsMask() & Component::kWantsTriggerStay);
    EXPECT_TRUE(recorder.WantsMask() & Component::kWantsTriggerStay);

    // A handler added while the mover is inside hears the stay from the next step on.
    SceneObject& volumeObject = volume.Owner();
    world.Destroy(recorder);
    StepPhysics();
    Journal::Clear();
    struct Late : Component {
        void OnTriggerStay(Collider& other) override { Journal::Add("Late.OnTriggerStay(" + other.Owner().Name() + ")"); }
    };
    volumeObject.AddComponent<Late>();
    StepPhysics(2);
    EXPECT_EQ(Journal::Count("Late.OnTriggerStay(Mover)"), 2);
    EXPECT_EQ(Journal::Count("Mover.OnTriggerStay(Volume)"), 2);
}

TEST_F(TriggerReports, OneStepReportsLeavesEntersAndStaysOfDifferentPairs) {
    PhysicsBody& leaving = Mover("Leaving", {0, 0, 0});
    PhysicsBody& entering = Mover("Entering", {6, 0, 0});
    Mover("Staying", {0.3f, 0, 0});
    StepPhysics();
    Journal::Clear();
    leaving.GetTransform().SetPosition({-6, 0, 0});
    entering.GetTransform().SetPosition({-0.3f, 0, 0});
    StepPhysics();
    // Enters and leaves in the order the colliders were made, then the stays.
    EXPECT_EQ(Journal::Take(), (std::vector<std::string>{
                                   "Volume.OnTriggerLeave(Leaving)", "Leaving.OnTriggerLeave(Volume)",
                                   "Volume.OnTriggerEnter(Entering)", "Entering.OnTriggerEnter(Volume)",
                                   "Volume.OnTriggerStay(Staying)", "Staying.OnTriggerStay(Volume)"}));
}

TEST_F(TriggerReports, ManyMoversComingAndGoingAreEachReportedAsTheyMove) {
    // Movers jump in or out at random each step, far from the volume's faces, so the truth is plain;
    // pairs come and go in every order, as they do in a busy level.
    constexpr int kMovers = 24;
    std::vector<PhysicsBody*> movers;
    std::vector<bool> inside(kMovers, false);
    for (int i = 0; i < kMovers; ++i) movers.push_back(&Mover("M" + std::to_string(i), {10.0f + 2.0f * i, 0, 0}));
    std::mt19937 rng(11);
    for (int step = 0; step < 60; ++step) {
        std::vector<bool> now(kMovers);
        for (int i = 0; i < kMovers; ++i) {
            now[i] = (rng() % 3) == 0 ? !inside[i] : inside[i];
            const float y = 0.2f * static_cast<float>(i % 4) - 0.3f;
            movers[i]->GetTransform().SetPosition(now[i] ? Vec3{0, y, 0} : Vec3{10.0f + 2.0f * i, y, 0});
        }
        StepPhysics();
        for (int i = 0; i < kMovers; ++i) {
            const std::string name = "M" + std::to_string(i);
            SCOPED_TRACE("step " + std::to_string(step) + " " + name);
            EXPECT_EQ(Journal::Count("Volume.OnTriggerEnter(" + name + ")"), now[i] && !inside[i] ? 1 : 0);
            EXPECT_EQ(Journal::Count("Volume.OnTriggerLeave(" + name + ")"), !now[i] && inside[i] ? 1 : 0);
            EXPECT_EQ(Journal::Count("Volume.OnTriggerStay(" + name + ")"), now[i] && inside[i] ? 1 : 0);
        }
        Journal::Clear();
        inside = now;
    }
}

}  // namespace
}  // namespace gloam::test
