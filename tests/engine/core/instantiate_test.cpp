// Copying a live tree, the way a component spawns a copy of an object of the scene: described fields,
// references inside and outside the copy, placement, and the copy's callbacks.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/content.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;
using gloam::test::Journal;
using gloam::test::Recorder;
using Lines = std::vector<std::string>;

// The default zoom of 1 matters: the fixture sets 3 on the barrel, so a copy that reads 3 must
// have received it through the described field.
class Sight : public Recorder {
public:
    float zoom = 1.0f;
    void Describe(Schema& s) override { s.Field("zoom", zoom); }
};

// Mixes plain values, a vector and references to objects, transforms and components, so one copy
// exercises each kind of described field. The fixture points the references at targets inside the
// tree, outside it, and at one already destroyed.
class Turret : public Recorder {
public:
    float range = 5.0f;
    std::string callsign;
    Vec3 aim{0.0f};
    std::vector<float> ammo;
    Ref<SceneObject> self;
    Ref<Transform> barrel;
    Ref<Sight> sight;
    Ref<Turret> me;
    Ref<SceneObject> target;
    Ref<Sight> targetSight;
    Ref<SceneObject> gone;
    std::vector<Ref<SceneObject>> watch;

    // The recorder's label is left out on purpose of the test: the copy's lines start with the
    // object's name, not with "Orig". Describing label here would carry "OrigTurret" into the
    // copy, and CopyLines would then drop the copy's callbacks.
    void Describe(Schema& s) override {
        s.Field("range", range);
        s.Field("callsign", callsign);
        s.Field("aim", aim);
        s.Field("ammo", ammo);
        s.Field("self", self);
        s.Field("barrel", barrel);
        s.Field("sight", sight);
        s.Field("me", me);
        s.Field("target", target);
        s.Field("targetSight", targetSight);
        s.Field("gone", gone);
        s.Field("watch", watch);
    }
};

// Turret (tag Defence, layer 8; Turret)
//   Barrel (Sight)
//   Base (Sight, disabled)
//   Lamp (inactive; Recorder)
// Enemy (Sight)
// The original's recorders are labelled "Orig...", so the journal tells the copy's callbacks apart.
class InstantiateTest : public gloam::test::CoreTest {
protected:
    InstantiateTest() {
        enemy = &Make("Enemy");
        Sight& enemySight = enemy->AddComponent<Sight>();
        enemySight.label = "OrigEnemy";
        SceneObject& wreck = Make("Wreck");

        // The root stays inactive while the tree is built, so no component is created before its
        // label, fields and references are set. SetActive(true) below then brings up the finished
        // tree.
        original = &MakeInactive("Turret");
        original->SetTag("Defence");
        original->SetLayer(8);
        SceneObject& barrel = Make("Barrel", original);
        SceneObject& base = Make("Base", original);
        SceneObject& lamp = MakeInactive("Lamp", original);
        turret = &original->AddComponent<Turret>();
        turret->label = "OrigTurret";
        Sight& sight = barrel.AddComponent<Sight>();
        sight.label = "OrigBarrel";
        sight.zoom = 3.0f;
        Sight& baseSight = base.AddComponent<Sight>();
        baseSight.label = "OrigBase";
        // A disabled component on an active object: its copy should get OnCreate but neither
        // OnEnable nor OnStart.
        baseSight.SetEnabled(false);
        lamp.AddComponent<Recorder>().label = "OrigLamp";

        turret->range = 12.5f;
        turret->callsign = "Sentry";
        turret->aim = {0.0f, 1.0f, 2.0f};
        turret->ammo = {1.0f, 2.0f, 3.0f};
        turret->self = *original;
        turret->barrel = barrel.GetTransform();
        turret->sight = sight;
        turret->me = *turret;
        turret->target = *enemy;
        turret->targetSight = enemySight;
        turret->gone = wreck;
        turret->watch = {*enemy, *original, barrel};
        // Destruction waits for the end of a frame, so the Step below is what empties
        // turret->gone. The same Step gives the original its OnStart, and clearing the journal
        // afterwards lets each test begin with no lines from the setup.
        Destroy(wreck);
        original->SetActive(true);
        Step();
        Journal::Clear();
    }

    // The journal without the original's own callbacks.
    static Lines CopyLines() {
        Lines out;
        // Take also empties the journal, so each call returns what was added since the last one.
        // The search is pinned to position 0: "OrigBarrel.OnFrame" is dropped, while
        // "Barrel.OnFrame" and lines from other components such as the Spawner stay.
        for (std::string& line : Journal::Take())
            if (line.rfind("Orig", 0) != 0) out.push_back(std::move(line));
        return out;
    }

    SceneObject* enemy = nullptr;
    SceneObject* original = nullptr;
    Turret* turret = nullptr;
};

TEST_F(InstantiateTest, CopiesDescribedFieldsAndPointsInsideReferencesAtTheCopy) {
    const Vec3 position{4.0f, 0.0f, -6.0f};
    const Quat rotation = Euler({0.0f, 30.0f, 0.0f});
    SceneObject& copy = Instantiate(*original, position, rotation);
    ASSERT_NE(&copy, original);

    EXPECT_EQ(copy.Name(), "Turret");
    EXPECT_EQ(copy.Tag(), "Defence");
    EXPECT_EQ(copy.Layer(), 8);
    EXPECT_EQ(copy.GetTransform().Parent(), nullptr);
    // An exact comparison works here because the copy has no parent whose transform could add
    // rounding. The test with a scaled parent needs a tolerance.
    EXPECT_EQ(glm::length(copy.GetTransform().Position() - position), 0.0f);
    // A quaternion and its negation describe the same rotation, so the dot product may be near 1
    // or near -1; the absolute value accepts both.
    EXPECT_GT(std::abs(glm::dot(copy.GetTransform().Rotation(), rotation)), 0.9999f);
    ASSERT_EQ(copy.GetTransform().ChildCount(), 3);
    SceneObject& barrel = copy.GetTransform().Find("Barrel")->Owner();
    SceneObject& base = copy.GetTransform().Find("Base")->Owner();
    SceneObject& lamp = copy.GetTransform().Find("Lamp")->Owner();
    EXPECT_FALSE(lamp.ActiveSelf());
    EXPECT_FALSE(base.GetComponent<Sight>()->Enabled());
    EXPECT_EQ(barrel.GetComponent<Sight>()->zoom, 3.0f);

    Turret* t = copy.GetComponent<Turret>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->range, 12.5f);
    EXPECT_EQ(t->callsign, "Sentry");
    EXPECT_EQ(t->aim, Vec3(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(t->ammo, (std::vector<float>{1.0f, 2.0f, 3.0f}));

    // Inside the copied tree: the copy's own objects and components.
    EXPECT_EQ(t->self.Get(), &copy);
    // The reference is to a Transform, not to its object, so the copy has to find the matching
    // component as well as the matching child.
    EXPECT_EQ(t->barrel.Get(), &barrel.GetTransform());
    EXPECT_EQ(t->sight.Get(), barrel.GetComponent<Sight>());
    EXPECT_EQ(t->me.Get(), t);
    // Outside it: the same targets as the original's.
    EXPECT_EQ(t->target.Get(), enemy);
    EXPECT_EQ(t->targetSight.Get(), enemy->GetComponent<Sight>());
    EXPECT_FALSE(t->gone) << "a reference to something destroyed stays empty";
    // The size is asserted first because the lines below index the vector. The list mixes an
    // outside object, the root and a child, so each element has to be resolved on its own: the
    // enemy stays, the other two become the copy's.
    ASSERT_EQ(t->watch.size(), 3u);
    EXPECT_EQ(t->watch[0].Get(), enemy);
    EXPECT_EQ(t->watch[1].Get(), &copy);
    EXPECT_EQ(t->watch[2].Get(), &barrel);

    // The original is left as it was.
    EXPECT_EQ(turret->self.Get(), original);
    // Pointing references at the copy must not write back into the source tree.
    EXPECT_EQ(turret->sight.Get(), original->GetTransform().Find("Barrel")->Owner().GetComponent<Sight>());
    EXPECT_EQ(turret->watch[1].Get(), original);
}

TEST_F(InstantiateTest, CopyIsCreatedAtOnceAndStartsBeforeItsNextFrame) {
    Instantiate(*original, {}, kIdentity);
    // Instantiate runs these callbacks before it returns, parent before children, with each
    // component's OnEnable right after its OnCreate. Base stops at OnCreate because its Sight is
    // disabled, and Lamp is absent because its object is inactive.
    EXPECT_EQ(CopyLines(), (Lines{"Turret.OnCreate", "Turret.OnEnable", "Barrel.OnCreate", "Barrel.OnEnable",
                                  "Base.OnCreate"}));
    Step();
    EXPECT_EQ(CopyLines(), (Lines{"Turret.OnStart", "Barrel.OnStart", "Turret.OnFrame", "Barrel.OnFrame"}));
}

// Spawns a copy of its template in the OnFrame of the frame it is told to.
class Spawner : public Component {
public:
    void OnFrame() override {
        // An exact match on the frame number keeps later frames from spawning more copies.
        if (Time::FrameCount() != spawnFrame) return;
        Journal::Add("Spawner.OnFrame");
        spawned = &Instantiate(*prefab, {1.0f, 2.0f, 3.0f}, kIdentity, parent);
    }
    Ref<SceneObject> prefab;
    Transform* parent = nullptr;
    std::int64_t spawnFrame = 0;
    SceneObject* spawned = nullptr;
};

TEST_F(InstantiateTest, CopyMadeDuringAFrameStartsOnTheNextOne) {
    SceneObject& pad = Make("Pad");
    // The offset and scale tell world space from local space. Read as local, (1, 2, 3) would land
    // at (12, 4, 6); to end up at world (1, 2, 3) the copy needs the local position (-4.5, 1,
    // 1.5).
    pad.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    pad.GetTransform().SetLocalScale(Vec3(2.0f));
    auto& spawner = Make("Spawner").AddComponent<Spawner>();
    spawner.prefab = *original;
    spawner.parent = &pad.GetTransform();
    // Two frames ahead leaves one Step for the Spawner to settle in. With a count of 1 here the
    // target is 3: the first Step runs frame 2 and the second runs frame 3, where the copy is
    // made.
    spawner.spawnFrame = Time::FrameCount() + 2;
    Step();
    Journal::Clear();

    Step();
    ASSERT_NE(spawner.spawned, nullptr);
    // The creation callbacks run nested inside the Spawner's OnFrame. The copy gets no OnStart or
    // OnFrame in this frame, even though it is already enabled.
    EXPECT_EQ(CopyLines(), (Lines{"Spawner.OnFrame", "Turret.OnCreate", "Turret.OnEnable", "Barrel.OnCreate",
                                  "Barrel.OnEnable", "Base.OnCreate"}));
    Step();
    EXPECT_EQ(CopyLines(), (Lines{"Turret.OnStart", "Barrel.OnStart", "Turret.OnFrame", "Barrel.OnFrame"}));

    // The position is in world space, under the given parent.
    EXPECT_EQ(spawner.spawned->GetTransform().Parent(), &pad.GetTransform());
    EXPECT_LT(glm::length(spawner.spawned->GetTransform().Position() - Vec3(1.0f, 2.0f, 3.0f)), 1e-5f);
}

TEST_F(InstantiateTest, CopyOfAnInactiveTreeWaitsForItsActivation) {
    original->SetActive(false);
    Journal::Clear();
    // Without a placement the copy goes under the original's parent. It also takes over the root's
    // inactive state, which is why no callback runs yet.
    SceneObject& copy = Instantiate(*original);
    EXPECT_TRUE(CopyLines().empty());
    EXPECT_EQ(copy.GetTransform().Parent(), original->GetTransform().Parent());

    copy.SetActive(true);
    EXPECT_EQ(CopyLines(), (Lines{"Turret.OnCreate", "Turret.OnEnable", "Barrel.OnCreate", "Barrel.OnEnable",
                                  "Base.OnCreate"}));
}

}  // namespace
