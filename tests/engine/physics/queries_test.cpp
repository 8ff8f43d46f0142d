/*
 * Checks ray, segment and sphere queries against one fixed row of walls along +Z, rebuilt by the
 * fixture for each test. The walls differ in layer and in whether they are triggers, so the name
 * of the collider found shows which filter was applied. Expected distances follow from the walls
 * being 0.2 thick: a wall centred at z = 6 has its faces at 5.9 and 6.1. Tests that need other
 * shapes add them to the same row, so a new collider must be placed with the walls in mind.
 */
#include "tests/engine/physics/physics_test_support.h"

namespace gloam::test {
namespace {

// A row of walls across +Z: which one a ray from the origin stops at depends on its mask.
class Queries : public PhysicsTest {
protected:
    Queries() {
        world.SetLayerName(8, "Walls");
        Box("Near", {0, 0, 2}, {4, 4, 0.2f}).Owner().SetLayer(kIgnoreRaycastLayer);
        Box("Middle", {0, 0, 4}, {4, 4, 0.2f}, true);
        Box("Far", {0, 0, 6}, {4, 4, 0.2f}).Owner().SetLayer(8);
        StepPhysics();
    }
    // Takes the mask without a default so that each caller states its filter. A miss comes back as
    // the text "nothing", which lets misses sit in the same table as hits; no object here may bear
    // that name.
    std::string FirstHit(LayerMaskBits mask, QueryTriggers triggers = QueryTriggers::Collide, float reach = 100.0f) {
        RaycastHit hit;
        if (!Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit, reach, mask, triggers)) return "nothing";
        return hit.collider->Owner().Name();
    }
};

TEST_F(Queries, RaysStopAtTheFirstColliderTheirMaskAndTriggerChoiceAllow) {
    struct Case {
        LayerMaskBits mask;
        QueryTriggers triggers;
        float reach;
        const char* expected;
    };
    // Each row removes one reason to stop. With the default mask the ray passes Near and meets the
    // trigger Middle at 3.9; ignoring triggers too lets it run on to Far. Where a mask admits both
    // Near and Far, the nearer one wins. A reach of 5 ends short of Far's face at 5.9, and a zero
    // mask admits no layer.
    const Case cases[] = {
        {kDefaultRaycastLayers, QueryTriggers::Collide, 100, "Middle"},  // "Ignore Raycast" is left out
        {kAllLayers, QueryTriggers::Collide, 100, "Near"},
        {kDefaultRaycastLayers, QueryTriggers::Ignore, 100, "Far"},
        {1u << 8, QueryTriggers::Collide, 100, "Far"},
        {LayerMask::GetMask({"Walls", "Ignore Raycast"}), QueryTriggers::Collide, 100, "Near"},
        {1u << 8, QueryTriggers::Collide, 5, "nothing"},
        {0, QueryTriggers::Collide, 100, "nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstHit(c.mask, c.triggers, c.reach), c.expected) << "mask " << c.mask;
}

TEST_F(Queries, AHitTellsPointNormalAndDistance) {
    RaycastHit hit;
    // The direction is deliberately not of unit length: the distance must still be 5.9 in world
    // units, not 5.9 / 3 as a multiple of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 3}, &hit, 100.0f, 1u << 8));
    EXPECT_NEAR(hit.distance, 5.9f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5.9f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // Far is a bare collider with no PhysicsBody on its object, so the hit has no body to give.
    EXPECT_EQ(hit.Body(), nullptr);
}

TEST_F(Queries, AnOffCentreColliderSitsAtItsCentreTurnedAndMovedWithItsObject) {
    // Turned a quarter about Y, the object's forward is the world's +x: the box's centre, 2 m ahead,
    // is at x 52, away from the rest of the scene.
    SceneObject& o = Make("Turned");
    o.GetTransform().SetPosition({50, 0, 0});
    o.GetTransform().SetRotation(Euler({0, 90, 0}));
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.size = {1, 1, 1};
    box.center = {0, 0, 2};
    Step();
    // The ray runs from 5 above the given point to 5 below it and yields null on a miss, so one
    // call tells whether the box covers that x and z.
    const auto hitFromAbove = [](Vec3 at) {
        RaycastHit hit;
        return Physics::Raycast(at + Vec3(0, 5, 0), {0, -1, 0}, &hit, 10.0f) ? hit.collider : nullptr;
    };
    EXPECT_EQ(hitFromAbove({52, 0, 0}), &box);
    EXPECT_EQ(hitFromAbove({50, 0, 0}), nullptr);
    Vec3 lo, hi;
    box.Bounds(lo, hi);
    EXPECT_NEAR((lo.x + hi.x) / 2, 52.0f, 1e-3f);

    // Undoing the turn moves the centre offset back onto +Z, to {60, 0, 2}. The probe at x = 62
    // would hit if the old rotation were still applied to the new position.
    o.GetTransform().SetRotation(kIdentity);
    o.GetTransform().SetPosition({60, 0, 0});
    Step();
    EXPECT_EQ(hitFromAbove({60, 0, 2}), &box);
    EXPECT_EQ(hitFromAbove({62, 0, 0}), nullptr);
}

TEST_F(Queries, LinecastOnlySeesTheSegment) {
    // Near is crossed by both segments but its layer is outside the default mask. Middle's front
    // face is at 3.9, so 3.5 stops short of it and 4.5 goes through.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 3.5f}));
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 4.5f}));
    RaycastHit hit;
    // Cast backwards, the segment meets Far from behind, at 6 + 0.1.
    EXPECT_TRUE(Physics::Linecast({0, 0, 10}, {0, 0, 0}, &hit, 1u << 8));
    EXPECT_NEAR(hit.point.z, 6.1f, 1e-3f);
}

TEST_F(Queries, DisabledCollidersAreNotHit) {
    // No step runs between the disabling and the query, so the change has to show at once.
    world.Find("Middle")->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(FirstHit(kDefaultRaycastLayers), "Far");
}

TEST_F(Queries, OverlapSphereListsEachColliderOnceInCreationOrder) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->Owner().Name());
        return out;
    };
    SphereCollider& ball = Solid<SphereCollider>("Ball", {0, 0, 3});
    Solid<SphereCollider>("Elsewhere", {0, 50, 0});
    using V = std::vector<std::string>;
    // The order is that of creation, not of distance: Ball, made last, is listed last although it
    // is nearer the centre than Near.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 2.5f, kAllLayers)), (V{"Near", "Middle", "Far", "Ball"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 2.5f, kDefaultRaycastLayers, QueryTriggers::Ignore)),
              (V{"Far", "Ball"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 2.5f, 1u << 8)), (V{"Far"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 0.4f)), (V{"Middle"}));
    ball.Owner().SetActive(false);
    // This sphere covers z 2.4 to 3.6, between Near's back at 2.1 and Middle's front at 3.9, so
    // only the inactive Ball could have been found.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 3}, 0.6f)), (V{}));
}

// The form that fills a caller's vector gives what the returning form gives, collider for collider
// and in the same order, through each scene change a query must follow: a body built of parts on
// different layers, a collider disabled, an object deactivated, a mesh. The one vector is kept from
// call to call, as an AI keeps it, so whatever a call leaves in it must not leak into the next.
TEST_F(Queries, TheFillingOverlapMatchesTheReturningOneSceneByScene) {
    SceneObject& bench = Make("Bench");
    bench.GetTransform().SetPosition({10, 0, 0});
    Solid<BoxCollider>("LegA", {9, 0, 0}, &bench);
    Solid<BoxCollider>("LegB", {11, 0, 0}, &bench).Owner().SetLayer(kIgnoreRaycastLayer);
    bench.AddComponent<PhysicsBody>().isKinematic = true;
    SphereCollider& ball = Solid<SphereCollider>("Ball", {0, 0, 3});
    MeshCollider& ground = Solid<MeshCollider>("Ground", {5, -1, 0});
    ground.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    ground.triangles = {0, 2, 1, 0, 3, 2};
    // The changes add up, since none is undone: Middle stays disabled and Ball inactive in the
    // scenes after theirs. Reordering the entries changes what each scene tests.
    const std::pair<const char*, std::function<void()>> scenes[] = {
        {"as built", [] {}},
        {"Middle disabled", [&] { world.Find("Middle")->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"Ball inactive", [&] { ball.Owner().SetActive(false); }},
        {"Bench moved onto the walls", [&] { bench.GetTransform().SetPosition({1, 0, 4}); }},
    };
    struct Probe {
        Vec3 center;
        float radius;
        LayerMaskBits mask;
        QueryTriggers triggers;
    };
    // No expected lists are given, only that both forms agree, even for an empty mask, an empty
    // place and a negative radius.
    const Probe probes[] = {
        {{0, 0, 4}, 2.5f, kAllLayers, QueryTriggers::Collide},
        {{0, 0, 4}, 2.5f, kDefaultRaycastLayers, QueryTriggers::Ignore},
        {{0, 0, 4}, 0.4f, kDefaultRaycastLayers, QueryTriggers::Collide},
        {{0, 0, 4}, 30.0f, 1u << 8, QueryTriggers::Collide},
        {{10, 0, 0}, 1.5f, kDefaultRaycastLayers, QueryTriggers::Collide},
        {{10, 0, 0}, 1.5f, kAllLayers, QueryTriggers::Collide},
        {{5, 0, 2}, 20.0f, kAllLayers, QueryTriggers::Collide},
        {{5, 0, 2}, 20.0f, 0, QueryTriggers::Collide},
        {{0, 50, 0}, 1.0f, kAllLayers, QueryTriggers::Collide},
        {{0, 0, 4}, -1.0f, kAllLayers, QueryTriggers::Collide},
    };
    std::vector<Collider*> reused{&ball, &ball};  // stale entries a first call must clear
    for (const auto& [scene, change] : scenes) {
        change();
        StepPhysics();
        std::size_t seen = 0;
        for (const Probe& p : probes) {
            const std::vector<Collider*> returned = Physics::OverlapSphere(p.center, p.radius, p.mask, p.triggers);
            const std::size_t count = Physics::OverlapSphere(p.center, p.radius, reused, p.mask, p.triggers);
            EXPECT_EQ(reused, returned) << scene << ": at " << p.center.x << "," << p.center.z << " radius " << p.radius
                                        << " mask " << p.mask;
            EXPECT_EQ(count, returned.size()) << scene;
            seen += returned.size();
        }
        // Two empty results are equal too, so without this minimum the comparison could pass while
        // finding nothing.
        EXPECT_GE(seen, 10u) << scene << ": the probes should meet the scene";
    }
}

// An AI's sight sphere sits on "Ignore Raycast": a query that names no mask never meets it, one
// whose mask names that layer does.
TEST_F(Queries, WithoutAMaskQueriesLeaveOutIgnoreRaycast) {
    SphereCollider& sight = Solid<SphereCollider>("Sight", {0, 0, 1});
    sight.radius = 0.5f;
    sight.isTrigger = true;
    sight.Owner().SetLayer(kIgnoreRaycastLayer);
    StepPhysics();
    // Several hits read as "nothing" just as none does, so getting a name back also proves it was
    // the only collider found.
    auto overlap = [](std::vector<Collider*> found) { return found.size() == 1 ? found[0]->Owner().Name() : "nothing"; };
    RaycastHit hit;
    const LayerMaskBits ignoreRaycast = LayerMask::GetMask({"Ignore Raycast"});

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Middle");
    // The segment crosses Sight and Near, both on the excluded layer, and ends before Middle's
    // face at 3.9.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 3}));
    EXPECT_EQ(overlap(Physics::OverlapSphere({0, 0, 1}, 0.2f)), "nothing");

    // Near shares the layer, but Sight begins at z = 0.5 and Near at 1.9.
    EXPECT_EQ(FirstHit(ignoreRaycast), "Sight");
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 3}, &hit, ignoreRaycast));
    EXPECT_EQ(hit.collider, &sight);
    EXPECT_EQ(overlap(Physics::OverlapSphere({0, 0, 1}, 0.2f, ignoreRaycast)), "Sight");
    EXPECT_EQ(overlap(Physics::OverlapSphere({0, 0, 1}, 0.2f, kAllLayers)), "Sight");
}

TEST_F(Queries, MeshCollidersAreHitOnTheirTriangles) {
    MeshCollider& ground = Solid<MeshCollider>("Ground", {0, -1, 0});
    ground.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Two triangles make the 10 by 10 square, both wound so that their right-hand normals point
    // up. The ray at x = 1, z = 1 comes down on the diagonal they share; the one at x = 6 passes
    // outside the edge at 5.
    ground.triangles = {0, 2, 1, 0, 3, 2};
    StepPhysics();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 3, 1}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider, &ground);
    EXPECT_NEAR(hit.point.y, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({6, 3, 1}, {0, -1, 0}, &hit));
}

TEST_F(Queries, LayerNamesFromTheWorld) {
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
    // An unknown name adds no bit to the mask, although looked up alone it gives -1; the result is
    // 1 + 256.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Walls", "Nothing"}), 1u | (1u << 8));
}

}  // namespace
}  // namespace gloam::test
