// The ambient creatures and their neighbours, in a tiny arena built in code: spawners and the
// creatures' distance activators, the wander targets, the rat's moods, the shadow box, the push of
// loose bodies and the test gun. Frames are 0.02 s, one physics step each.

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"
#include "game/ai/characters/activate_rat.h"
#include "game/ai/characters/distance_activate.h"
#include "game/ai/characters/example_shoot.h"
#include "game/ai/characters/fps_interaction.h"
#include "game/ai/characters/shadow_box.h"
#include "game/ai/characters/spawner.h"
#include "game/ai/characters/wander_targets.h"
#include "game/ai/combat/projectile.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/ai/hostile/perception_markers.h"
#include "game/player/player_health.h"
#include "tests/game/ai/combat/combat_test_support.h"

namespace {

using gloam::Vec3;

// A fly: the root listens to "SpawnerFly" and shows its body, whose clip player holds "buzz".
constexpr const char* kFlyTemplate = R"({"id": "fly", "name": "Fly", "components": [
    {"type": "DistanseActivate", "fields": {"fly": true, "target": "body", "animtTarget": "body", "maxdist": 30, "animdist": 20}}],
  "children": [{"id": "body", "name": "Body", "components": [
    {"type": "ClipPlayer", "fields": {"clip": "buzz", "playAutomatically": false,
                                      "clips": [{"name": "buzz", "length": 1, "wrapMode": "Loop"}]}}]}]})";

// Base fixture for all the tests here: each one starts in a fresh arena that knows the Fly
// template. The rat, shadow box and gun fixtures derive from it and add their own objects.
class CreaturesTest : public combat_test::CombatTest {
protected:
    CreaturesTest() {
        content.Write("templates/Fly.json", kFlyTemplate);
        StartArena();
        // A fixed seed makes the random draws (wander destinations, rat moods and durations) the
        // same on every run.
        gloam::Random::Seed(7);
    }

    // The tag matters rather than the name: a later test has an object called "Far" taken for the
    // player as soon as it is tagged.
    gloam::SceneObject& Player(Vec3 at) {
        gloam::SceneObject& player = Make("Player", at);
        player.SetTag("Player");
        return player;
    }
    // A spawner of flies at the origin with one spawn point beside it.
    Spawner& FlySpawner() {
        // With a single point and a single prefab the spawner's choice cannot vary, so every fly
        // must appear at exactly (2, 1, 0), which the batch test checks.
        gloam::SceneObject& point = Make("FlyPoint", {2, 1, 0});
        Spawner& spawner = Make("SpawnerFly").AddComponent<Spawner>();
        spawner.spawnPoints = {point.GetTransform()};
        spawner.enemyPrefabs = {gloam::TemplateRef{"Fly"}};
        return spawner;
    }
    // Counts DistanseActivate components, so it equals the number of flies only while no other
    // creature carries one. Each fly has one on its root and none on its body.
    int LiveFlies() { return static_cast<int>(World().FindObjectsOfType<DistanseActivate>().size()); }
    void Steps(int frames) { Step(frames, kDt); }
};

// The spawner stands at the origin and the player on the x axis, so the case's distance is the
// player's x. At 60 the batch still starts, at 60.5 it does not, and one fly per frame gives five
// after five frames.
TEST_F(CreaturesTest, SpawnerCountsItsRangeInclusively) {
    struct Case {
        float distance;
        int fliesAfterFiveFrames;
    };
    for (const Case c : {Case{59.0f, 5}, Case{60.0f, 5}, Case{60.5f, 0}}) {
        SCOPED_TRACE(c.distance);
        // The old world is dropped before the next arena is built. References taken in an earlier
        // case are dead from here on, so every object is made again inside the loop.
        runtime.reset();
        StartArena();
        Spawner& spawner = FlySpawner();
        Player({c.distance, 0, 0});
        Steps(5);
        EXPECT_EQ(LiveFlies(), c.fliesAfterFiveFrames);
        EXPECT_EQ(spawner.ObjSpawn, c.fliesAfterFiveFrames);
        EXPECT_EQ(spawner.a, c.fliesAfterFiveFrames > 0);
    }
}

// Follows the two counters through a whole cycle: ObjSpawn is what has been made, OllObjects what
// is left to make. They go from 20 and 0 after the batch to 0 and 20 after the recall.
TEST_F(CreaturesTest, SpawnerMakesItsBatchThenRecallsItAndTheCountComesBack) {
    Spawner& spawner = FlySpawner();
    gloam::SceneObject& player = Player({10, 0, 0});
    Steps(1);
    // One frame has made one fly, which is two objects, root and body. Taking them off gives the
    // count the world must return to once all flies are gone.
    const std::size_t objectsBefore = World().ObjectCount() - 2;  // one fly and its body so far
    // 31 frames in all for a batch of 20, so the surplus frames show that the spawner stops by
    // itself.
    Steps(30);
    EXPECT_EQ(LiveFlies(), 20);
    EXPECT_EQ(spawner.OllObjects, 0);
    EXPECT_FALSE(spawner.b);
    for (DistanseActivate* fly : World().FindObjectsOfType<DistanseActivate>())
        EXPECT_EQ(fly->GetTransform().Position(), Vec3(2, 1, 0));

    player.GetTransform().SetPosition({100, 0, 0});
    Steps(1);
    EXPECT_TRUE(spawner.destroyobj);
    Steps(1);  // the flies read the signal in the frame after it is raised and go at its end
    EXPECT_EQ(LiveFlies(), 0);
    EXPECT_EQ(World().ObjectCount(), objectsBefore);
    // Removing the flies and counting them back run at different paces: all 20 are gone after two
    // far frames, while the counter has only dropped from 20 to 18.
    EXPECT_EQ(spawner.ObjSpawn, 18);  // one creature's worth per far frame
    // The 18 still to be counted back need 18 frames; the other 12 show that the counters stop at
    // 0 and 20 instead of running past them.
    Steps(30);
    EXPECT_EQ(spawner.OllObjects, 20);
    EXPECT_EQ(spawner.ObjSpawn, 0);
    EXPECT_TRUE(spawner.destroyobj) << "the signal stays raised until the player is near again";

    player.GetTransform().SetPosition({10, 0, 0});
    // 20 frames refill the batch, so 25 leave some slack. The full count shows that new flies are
    // not caught by the old recall signal.
    Steps(25);
    EXPECT_FALSE(spawner.destroyobj);
    EXPECT_EQ(LiveFlies(), 20);
}

// Three far frames are enough to remove all 20 flies but return only three to the stock, leaving
// ObjSpawn at 17 and OllObjects at 3. The player's return therefore yields three flies, not a full
// batch.
TEST_F(CreaturesTest, PlayerBackEarlyGetsOnlyWhatWasCountedBack) {
    Spawner& spawner = FlySpawner();
    gloam::SceneObject& player = Player({10, 0, 0});
    Steps(25);
    player.GetTransform().SetPosition({100, 0, 0});
    Steps(3);
    player.GetTransform().SetPosition({10, 0, 0});
    Steps(10);
    EXPECT_EQ(LiveFlies(), 3);
    // The counter is back at 20 although only three flies are alive: the 17 that were never
    // counted back still count as made.
    EXPECT_EQ(spawner.ObjSpawn, 20 - 3 + 3);
    EXPECT_EQ(spawner.OllObjects, 0);
}

// The activator's body and clip by distance; crickets and rats keep whatever their clip does.
TEST_F(CreaturesTest, DistanceActivatorShowsBodyAndClipByDistance) {
    struct Case {
        const char* kind;
        float distance;
        bool bodyActive;
        bool clipPlaying;
    };
    // Both limits are inclusive: the clip still plays at 20 and the body still shows at 30. The
    // rat and the cricket at 10 are well within clip range, yet their clip stays silent because
    // the activator does not start it.
    const Case cases[] = {
        {"fly", 10, true, true},   {"fly", 20, true, true},     {"fly", 25, true, false},
        {"fly", 30, true, false},  {"fly", 31, false, false},   {"rat", 10, true, false},
        {"cricket", 10, true, false}, {"cricket", 31, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.distance));
        runtime.reset();
        StartArena();
        // A spawner for each kind in the table, with nothing left to make. The player is within
        // spawning range in every case, so a stock above zero would set them to work.
        Make("SpawnerFly").AddComponent<Spawner>().OllObjects = 0;
        Make("SpawnerRat").AddComponent<Spawner>().OllObjects = 0;
        Make("SpawnerCricket").AddComponent<Spawner>().OllObjects = 0;
        gloam::SceneObject& creature = Make("Creature", {0, 0, 0});
        gloam::SceneObject& body = Make("Body", {0, 0, 0}, &creature);
        auto& clips = body.AddComponent<gloam::ClipPlayer>();
        gloam::ClipState buzz;
        buzz.length = 1.0f;
        clips.AddClip(buzz, "buzz");
        clips.clip = "buzz";
        // Without automatic play, a running clip can only have been started by the activator.
        clips.playAutomatically = false;
        auto& activate = creature.AddComponent<DistanseActivate>();
        activate.fly = std::string(c.kind) == "fly";
        activate.rat = std::string(c.kind) == "rat";
        activate.cricket = std::string(c.kind) == "cricket";
        // Only the clip distance is set; maxdist keeps its default, which the cases at 30 and 31
        // therefore pin down.
        activate.animdist = 20;
        activate.target = body;
        activate.animtTarget = body;
        Player({c.distance, 0, 0});
        // Two frames are 0.04 s, far less than the 1 s clip, so a clip that was started cannot
        // have run out before the check.
        Steps(2);
        EXPECT_EQ(body.ActiveSelf(), c.bodyActive);
        EXPECT_EQ(clips.IsPlaying("buzz"), c.clipPlaying);
        // Only the body is hidden. The root that carries the activator stays in the world, so it
        // can go on measuring the distance.
        EXPECT_TRUE(World().Find("Creature"));
    }
}

TEST_F(CreaturesTest, DistanceActivatorWithoutPlayerOrSpawnerKeepsTheCreature) {
    gloam::SceneObject& creature = Make("Creature");
    gloam::SceneObject& body = Make("Body", {0, 0, 0}, &creature);
    auto& activate = creature.AddComponent<DistanseActivate>();
    activate.spider = true;
    activate.target = body;
    activate.maxdist = 5;
    // At 50 m it is well beyond maxdist of 5, but it has no tag yet, so for the first three frames
    // it does not count as a player.
    gloam::SceneObject& far = Make("Far", {50, 0, 0});
    Steps(3);
    EXPECT_TRUE(body.ActiveSelf()) << "no player: nothing is switched";

    far.SetTag("Player");  // found once it exists
    Steps(3);
    EXPECT_FALSE(body.ActiveSelf());
    EXPECT_TRUE(World().Find("Creature"));
    int warnings = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("\"SpawnerSpider\" is missing") != std::string::npos) ++warnings;
    // The spawner is absent for all six frames, yet the log must hold the warning once and not
    // once per frame.
    EXPECT_EQ(warnings, 1);
}

TEST_F(CreaturesTest, WanderTargetsRoamWithinRadiusAndPauseBetweenLegs) {
    auto& ground = Make("Ground", {5, 2, 5}).AddComponent<TargetHorizontal>();
    auto& air = Make("Air", {-5, 3, -5}).AddComponent<TargetXYZ>();
    // Half a second at 0.02 s a frame is the 25 frames counted below; changing either number
    // changes that count.
    ground.pauseLength = air.pauseLength = 0.5f;
    Steps(1);
    for (int leg = 0; leg < 6; ++leg) {
        // The casts give both entries the common base type, which the braced list needs to have
        // one element type.
        for (WanderTarget* w : {static_cast<WanderTarget*>(&ground), static_cast<WanderTarget*>(&air)}) {
            const Vec3 offset = w->Destination() - w->BasePosition();
            // The radius bounds the horizontal distance from the base only, so height is left out
            // here and checked separately below.
            EXPECT_LE(std::hypot(offset.x, offset.z), w->wanderRadius + 1e-4f);
            if (w == &air) EXPECT_NEAR(offset.y, offset.x, 1e-4f) << "height offset follows the x offset";
            else EXPECT_FLOAT_EQ(w->Destination().y, 2.0f);
        }
        // Each leg ends at the destination, then pauses for 0.5 s (25 frames) before the next.
        int guard = 0;
        while (ground.State() == WanderTarget::WanderingState::Moving && ++guard < 1000) Steps(1);
        // The guard keeps a target that never arrives from hanging the test; reaching it means
        // that the leg did not end.
        ASSERT_LT(guard, 1000);
        EXPECT_LT(glm::distance(ground.GetTransform().Position(), ground.Destination()), WanderTarget::kArrival);
        const Vec3 reached = ground.Destination();
        int paused = 0;
        while (ground.State() == WanderTarget::WanderingState::Pausing && ++paused < 1000) Steps(1);
        EXPECT_EQ(paused, 25);
        // The destination is redrawn when the pause ends, so the copy taken on arrival must now
        // differ from it.
        EXPECT_NE(ground.Destination(), reached);
        while (air.State() == WanderTarget::WanderingState::Moving && ++guard < 2000) Steps(1);
        while (air.State() == WanderTarget::WanderingState::Pausing && ++guard < 2000) Steps(1);
    }
}

TEST_F(CreaturesTest, GroundTargetFollowsTheHeightItIsCarriedTo) {
    auto& ground = Make("Ground", {0, 0, 0}).AddComponent<TargetHorizontal>();
    Steps(2);
    // Lifts the target by hand from its base height of 0. If the destination kept its old height,
    // it would still read 0 after the next step instead of 1.5.
    ground.GetTransform().SetPosition(ground.GetTransform().Position() + Vec3(0, 1.5f, 0));  // up a slope
    Steps(1);
    EXPECT_FLOAT_EQ(ground.Destination().y, 1.5f);
    EXPECT_FLOAT_EQ(ground.GetTransform().Position().y, 1.5f);
}

// A step longer than the arrival distance must not carry the target past its destination and back
// for ever: a fast target (1 m a frame) still arrives and pauses.
TEST_F(CreaturesTest, FastTargetStopsAtItsDestination) {
    auto& air = Make("Air").AddComponent<TargetXYZ>();
    // 50 m/s over a 0.02 s frame is a step of 1 m. The cap of 100 frames ends the loop if the
    // target swings to and fro, and the limit of 20 then fails the test.
    air.speed = 50.0f;
    Steps(1);
    int frames = 0;
    while (air.State() == WanderTarget::WanderingState::Moving && ++frames < 100) Steps(1);
    EXPECT_LT(frames, 20);
}

// A rat on a ground target 3 m ahead, with its three clips.
struct RatRig {
    // These point into the current world and are dead after a runtime reset, so each case has to
    // build a new rig.
    ActivateRat* rat;
    TargetHorizontal* wander;
    gloam::ClipPlayer* clips;
};

class RatTest : public CreaturesTest {
protected:
    RatRig MakeRat() {
        gloam::SceneObject& target = Make("RatTarget", {0, 0, 3});
        auto& wander = target.AddComponent<TargetHorizontal>();
        gloam::SceneObject& rat = Make("Rat");
        // The clips sit on a child of the rat, and nothing hands them to ActivateRat, which has to
        // find them below itself.
        auto& clips = Make("Model", {0, 0, 0}, &rat).AddComponent<gloam::ClipPlayer>();
        for (const char* name : {"idle", "walk", "run"}) {
            gloam::ClipState s;
            s.length = 1.0f;
            s.wrapMode = gloam::WrapMode::Loop;
            clips.AddClip(s, name);
        }
        auto& mood = rat.AddComponent<ActivateRat>();
        // The two fields are the transform and the object of the same wander target, and both have
        // to be set.
        mood.targ = target.GetTransform();
        mood.target = target;
        return {&mood, &wander, &clips};
    }
};

TEST_F(RatTest, MoodsSetWanderMoveSpeedAndClip) {
    struct Case {
        int number;
        bool moves;
        int speed;
        const char* clip;
    };
    // The numbers are the edges of each mood: 0 to 5 stands, 6 to 9 runs at speed 2, 10 to 14
    // walks at speed 1.
    const Case cases[] = {{0, false, 3, "idle"}, {5, false, 3, "idle"}, {6, true, 2, "run"},
                          {9, true, 2, "run"},   {10, true, 1, "walk"}, {14, true, 1, "walk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        runtime.reset();
        StartArena();
        RatRig r = MakeRat();
        Steps(1);
        // 15 lies just above the moods that are drawn, so it marks the first walk, before any
        // draw.
        EXPECT_EQ(r.rat->rndmRat, 15);
        EXPECT_EQ(r.rat->moveSpeed, 1) << "it starts walking";
        // No mood sets a speed of 3. Finding it unchanged shows that standing leaves the speed
        // alone, while running and walking must overwrite it.
        r.rat->moveSpeed = 3;
        r.rat->rndmRat = c.number;
        // 20 frames are 0.4 s, longer than the fade but far short of the first redraw at 10 s, so
        // the number written above stays in force.
        Steps(20);  // past the 0.3 s cross-fade
        EXPECT_EQ(r.rat->Moving(), c.moves);
        EXPECT_EQ(r.wander->Enabled(), c.moves);
        EXPECT_EQ(r.rat->moveSpeed, c.speed);
        EXPECT_TRUE(r.clips->IsPlaying(c.clip));
        for (const char* other : {"idle", "walk", "run"})
            if (std::string(other) != c.clip) EXPECT_FALSE(r.clips->IsPlaying(other)) << other;
    }
}

TEST_F(RatTest, MoodTimerRedrawsEveryDrawnDuration) {
    RatRig r = MakeRat();
    Steps(1);
    const float duration = r.rat->duration;
    EXPECT_GE(duration, 10.0f);
    EXPECT_LE(duration, 14.0f);
    EXPECT_EQ(duration, std::floor(duration));
    // With the first step this makes 499 frames, or 9.98 s. The two steps that follow reach 10.02
    // s, so the redraw has to fall between the two checks.
    Steps(498);  // 10 s less a frame: still the first walk
    EXPECT_EQ(r.rat->rndmRat, 15);
    Steps(2);
    EXPECT_LT(r.rat->rndmRat, 15);
    // The tolerance is one 0.02 s frame plus a little for rounding.
    EXPECT_NEAR(r.rat->durationRat, duration, 0.021f);
    EXPECT_EQ(r.rat->duration, duration) << "the interval is drawn once";
}

TEST_F(RatTest, StandingRatStaysAndWalkingRatTurnsOnlyAboutTheVertical) {
    RatRig r = MakeRat();
    r.wander->GetTransform().SetPosition({0, 4, 3});  // above and ahead: the rat must not pitch up
    r.wander->SetEnabled(false);
    Steps(50);
    gloam::Transform& rat = r.rat->GetTransform();
    // After one second the rat has moved ahead but is still at height 0 and level, although its
    // target hangs 4 m up.
    EXPECT_GT(rat.Position().z, 0.5f);
    EXPECT_NEAR(rat.Position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(rat.Forward().y, 0.0f, 1e-4f);

    // 3 is one of the standing numbers. One frame lets the mood take hold before the reference
    // poses are copied; after that the comparisons are exact, so the slightest drift fails.
    r.rat->rndmRat = 3;
    Steps(1);
    const Vec3 ratAt = rat.Position();
    const gloam::Quat ratFacing = rat.Rotation();
    const Vec3 targetAt = r.wander->GetTransform().Position();
    Steps(50);
    EXPECT_EQ(rat.Position(), ratAt);
    EXPECT_EQ(rat.Rotation(), ratFacing);
    EXPECT_EQ(r.wander->GetTransform().Position(), targetAt);
}

// The player (a capsule with a Detectable) and a hostile AI walking through a box of shadow.
class ShadowBoxTest : public CreaturesTest {
protected:
    ShadowBoxTest() {
        // Centred at height 1 with sides of 2 m, the box covers -1 to 1 in x and z and 0 to 2 in
        // height. The player starts outside it, at x = 5.
        gloam::SceneObject& box = Make("Shadow", {0, 1, 0});
        box.AddComponent<gloam::BoxCollider>().isTrigger = true;
        box.GetComponent<gloam::BoxCollider>()->size = {2, 2, 2};
        box.AddComponent<ShadowBox>();
        player = &Player({5, 0, 0});
        capsule = &player->AddComponent<gloam::CharacterController>();
        marker = &player->AddComponent<Detectable>();
    }
    // Places the object at once instead of moving it along a path, then runs two frames so that
    // physics can notice the overlap and the box can react.
    void Walk(gloam::SceneObject& who, Vec3 to) {
        who.GetTransform().SetPosition(to);
        Steps(2);
    }
    gloam::SceneObject* player = nullptr;
    gloam::CharacterController* capsule = nullptr;
    Detectable* marker = nullptr;
};

TEST_F(ShadowBoxTest, PlayerHidesInsideUntilLeavingAndAnEnemyInsideSeesThem) {
    Steps(1);
    Walk(*player, {0, 0, 0});
    EXPECT_FALSE(marker->detectable);
    Walk(*player, {5, 0, 0});
    EXPECT_TRUE(marker->detectable);

    gloam::SceneObject& monster = Make("Monster", {-5, 0, 0});
    // Inactive while it is put together, so that the AI is already switched off and has its target
    // when the monster comes alive.
    monster.SetActive(false);
    monster.AddComponent<gloam::CharacterController>();
    auto& enemy = monster.AddComponent<AdvancedAiEnemy>();
    enemy.SetEnabled(false);  // its set-up is not the box's business
    // This ties the monster to the player: it is the enemy's target that the box makes detectable
    // again.
    enemy.generalParameters.mainTarget = player->GetTransform();
    monster.SetActive(true);
    Walk(*player, {0, 0, 0});
    EXPECT_FALSE(marker->detectable);
    Walk(monster, {0.5f, 0, 0});
    EXPECT_TRUE(marker->detectable) << "the enemy in the shadow reveals its target";
    Steps(10);
    EXPECT_TRUE(marker->detectable) << "staying hides only once per visit";

    Walk(*player, {5, 0, 0});
    // The monster is still standing in the box, so it is its entry that reveals the player, not
    // its mere presence during a new visit.
    Walk(*player, {0, 0, 0});
    EXPECT_FALSE(marker->detectable) << "a new visit hides again";
}

// The player's capsule moved once into a box, and the velocity the box is given. A grounded walk
// carries the stick-to-ground speed (10 m/s down beside 2.5 m/s ahead) and still pushes; landing on
// the box's top does not.
TEST_F(CreaturesTest, PlayerPushesLooseBodiesOnly) {
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 move;
        bool hasBody;
        bool kinematic;
        float pushedZ;  ///< the box's velocity along the walk afterwards
    };
    // Both flank cases expect 2.0 although one moves ten times as far ahead as the other, so the
    // push does not grow with the length of the move.
    const Case cases[] = {
        {"level walk into its flank", {0, 1, 0}, {0, 0, 1}, true, false, 2.0f},
        {"grounded walk into its flank", {0, 1, 0}, {0, -0.4f, 0.1f}, true, false, 2.0f},
        {"landing on its top", {0, 2.6f, 1}, {0, -1, 0.1f}, true, false, 0.0f},
        {"kinematic box", {0, 1, 0}, {0, 0, 1}, true, true, 0.0f},
        {"static box", {0, 1, 0}, {0, 0, 1}, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.reset();
        StartArena();
        gloam::SceneObject& player = Player(c.from);
        auto& capsule = player.AddComponent<gloam::CharacterController>();
        capsule.radius = 0.3f;
        capsule.height = 1.0f;
        player.AddComponent<FPSInteraction>();
        Make("Floor", {0, 0, 0}).AddComponent<gloam::BoxCollider>().size = {10, 1, 10};  // its top at 0.5 m
        // Spans 0.5 to 1.5 in both height and z: it rests on the floor, and its near face is 0.2 m
        // ahead of a capsule of radius 0.3 starting at z = 0.
        gloam::SceneObject& box = Make("Box", {0, 1, 1});
        box.AddComponent<gloam::BoxCollider>().size = {1, 1, 1};
        gloam::PhysicsBody* body = nullptr;
        if (c.hasBody) {
            body = &box.AddComponent<gloam::PhysicsBody>();
            // With gravity off, the push is the only source of velocity, so the vertical part can
            // be compared with exactly zero.
            body->useGravity = false;
            body->isKinematic = c.kinematic;
        }
        Steps(1);
        // Several small moves, as frames make them, until the capsule meets the box.
        for (int i = 0; i < 40; ++i) capsule.Move(c.move * 0.1f);
        // A box without a body has no velocity to read, so such a case may only expect zero.
        ASSERT_TRUE(body || c.pushedZ == 0.0f);
        if (body) {
            EXPECT_NEAR(body->velocity.z, c.pushedZ, 1e-4f);
            EXPECT_EQ(body->velocity.y, 0.0f);
        }
    }
}

class ShootTest : public CreaturesTest {
protected:
    ShootTest() {
        // The template has only a collider. The Projectile and the PhysicsBody that the tests look
        // for are put on when the gun fires.
        content.Write("templates/Bullet.json", R"({"name": "Bullet", "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.05}}]})");
        player = &Player({0, 0, 0});
        player->AddComponent<gloam::CharacterController>();
        health = &player->AddComponent<PlayerHealth>();
        gun = &Make("Gun", {0, 1, 0.5f}).AddComponent<ExampleShoot>();
        gun->bulletPrefab = {"Bullet"};
    }
    // The frame is an absolute frame number, which is why callers add to the clock's current
    // count. The release follows one frame later, making it a single click.
    void PressAt(int frame) {
        gloam::ScriptedEvent press;
        press.frame = frame;
        press.kind = gloam::ScriptedEvent::Kind::PointerPress;
        gloam::ScriptedEvent release = press;
        release.frame = frame + 1;
        release.kind = gloam::ScriptedEvent::Kind::PointerRelease;
        runtime->GetInput().SetScript({press, release});
    }
    gloam::SceneObject* player = nullptr;
    PlayerHealth* health = nullptr;
    ExampleShoot* gun = nullptr;
};

TEST_F(ShootTest, PressFiresOneWeightlessProjectileAlongTheGun) {
    PressAt(World().Clock().frameCount + 2);
    Steps(1);
    EXPECT_EQ(World().FindObjectsOfType<Projectile>().size(), 0u);
    // The press falls in this second step. The three after it cover the release and would show up
    // a second shot.
    Steps(1);
    Steps(3);
    const auto shots = World().FindObjectsOfType<Projectile>();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->damage, 10.0f);
    const auto* body = shots[0]->Owner().GetComponent<gloam::PhysicsBody>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->useGravity);
    EXPECT_NEAR(body->velocity.z, 15.0f, 1e-3f);
    EXPECT_NEAR(body->velocity.y, 0.0f, 1e-3f);
}

TEST_F(ShootTest, DeadPlayerCannotFire) {
    health->health = 0.0f;
    PressAt(World().Clock().frameCount + 2);
    // The same five frames in which the living player's gun fires, so the missing shot is due to
    // health and not to timing.
    Steps(5);
    EXPECT_EQ(World().FindObjectsOfType<Projectile>().size(), 0u);
}

}  // namespace
