// The hostile AI's set-up before its first frame: what it finds (children, target, waypoints, noise
// makers), what it builds (the trigger sphere, its agent and source, the hit body), what it warns
// about, and the relay that hands trigger contacts to the first AI kind on its parent.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/assets/content.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/ai/hostile/advanced_ai_npc_aggressive.h"
#include "game/ai/hostile/perception_markers.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

// Layer 8 holds the player, layer 9 the walls.
constexpr const char* kLayers = R"({"8": "Player", "9": "Walls"})";
// The masks are bit sets over layer numbers: 256 is 1 << 8, the player's layer, and 512 is 1 << 9,
// the walls'. The text has no braces of its own, so a caller must splice it into a JSON object,
// after a comma if other keys come first.
constexpr const char* kMasksSet = R"("layers": {"mainTarget": 256, "viewObstruction": 512})";

// The clip player neither plays by itself nor states a wrap mode or speed for its clips, so the
// modes and speeds a test reads afterwards come from elsewhere than this JSON. A clip added to a
// test's animation fields has to be listed here too if the model is to have it.
std::string Model() {
    return R"({"name": "Model", "components": [{"type": "ClipPlayer", "fields": {"playAutomatically": false,
        "clips": [{"name": "idle", "length": 1}, {"name": "hit", "length": 0.5}, {"name": "run", "length": 1},
                  {"name": "shoot", "length": 0.8}]}}]})";
}

// A bare object with no components, told apart from the model by its name and by its lack of a
// ClipPlayer.
std::string Origin() { return R"({"name": "_ProjectileOrigin", "position": [0, 1.2, 0.6]})"; }

// A monster with its two children; `fields` are the AdvancedAiEnemy's.
std::string Monster(const std::string& fields, const std::string& name = "Monster", bool originFirst = false,
                    const std::string& extraComponents = "") {
    // Swapping the two changes which one is child 0, so a set-up that went by child index alone
    // would mix up the model and the origin.
    const std::string children = originFirst ? Origin() + ", " + Model() : Model() + ", " + Origin();
    // The fields go in as a complete JSON object, so "{}" is the least a caller may pass. The
    // extra components stand in front of another entry and must therefore end with a comma,
    // whereas those of Player() must begin with one.
    return R"({"name": ")" + name + R"(", "components": [{"type": "CapsuleCollider"}, )" + extraComponents +
           R"({"type": "AdvancedAiEnemy", "fields": )" + fields + R"(}], "children": [)" + children + "]}";
}

// Extra components are appended after the capsule, so a non-empty text must start with a comma.
// The children are pasted between the brackets as they are, without one.
std::string Player(const std::string& extraComponents = "", const std::string& children = "") {
    return R"({"id": "player", "name": "Player", "tag": "Player", "layer": 8, "position": [0, 0, 20],
        "components": [{"type": "CapsuleCollider"})" + extraComponents + R"(], "children": [)" + children + "]}";
}

// The helpers run one frame and the tests then read the AI's public state directly. The log
// belongs to the fixture, not to a scene, so a test that plays several scenes has to clear it
// between them.
class HostileSetupTest : public GameTest {
protected:
    HostileSetupTest() { content.Write("build.json", R"({"scenes": ["Arena"]})"); }

    // Loads the objects and runs the first frame, in which every AI sets itself up.
    void Play(const std::string& objects) {
        // The scene has to be written before the runtime starts and loads it. If the load fails,
        // the fatal assertion leaves Play before the step, but it ends only this helper: the
        // calling test runs on with the failure recorded.
        Scene("Arena", std::string(R"({"layers": )") + kLayers + R"(, "objects": [)" + objects + "]}");
        Start();
        ASSERT_TRUE(runtime->LoadScene("Arena"));
        Step();
    }
    gloam::SceneObject& Object(const std::string& path) {
        gloam::SceneObject* o = World().Find(path);
        // Throwing lets the callers use the reference without a null check, and a mistyped path
        // fails the test with the path in its message instead of crashing it.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    AdvancedAiEnemy& Ai(const std::string& name = "Monster") { return *Object(name).GetComponent<AdvancedAiEnemy>(); }

    // The warnings of the set-up about targets and layers, in the order logged.
    std::vector<std::string> SetUpWarnings() const {
        // Matching at position 0 only keeps warnings that begin with "You ". Others are dropped,
        // so the lists can be compared exactly; a target or layer warning reworded to start
        // differently would vanish from the result.
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (line.level == gloam::LogLevel::Warning && line.text.rfind("You ", 0) == 0) out.push_back(line.text);
        return out;
    }

    // Looks at direct children only and returns every match, so that a test can tell one child
    // from a duplicate. The scene still owns the objects, and the pointers are good only while
    // they exist.
    static std::vector<gloam::SceneObject*> ChildrenNamed(gloam::SceneObject& parent, const std::string& name) {
        std::vector<gloam::SceneObject*> out;
        for (gloam::Transform* child : parent.GetTransform().Children())
            if (child->Owner().Name() == name) out.push_back(&child->Owner());
        return out;
    }
};

// The second row flips both the child order and loopRangedAnimation, so the two rows together
// cover both wrap modes of the ranged clip.
TEST_F(HostileSetupTest, TheModelAndTheOriginAreFoundInEitherOrderAndTheClipsSetUp) {
    const struct {
        const char* name;
        bool originFirst;
        bool loopRanged;
    } cases[] = {
        {"model first", false, false},
        {"origin first", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        // The chasing list also names a clip that the model does not have. The set-up must get
        // past that entry and still prepare "run", which the clip table below checks.
        Play(Monster(std::string(R"({"animations": {"idleAnim": ["idle"], "gotHitAnim": ["hit"],
            "chasingAnim": ["run", "not a clip"], "rangedAttackAnim": "shoot"},
            "animationParameters": {"idleAnimSpeed": 0.5, "gotHitAnimSpeed": 2, "chasingAnimSpeed": 1.5,
                                    "rangedAnimSpeed": 0.75},
            "rangedAttack": {"loopRangedAnimation": )") + (c.loopRanged ? "true" : "false") + "}}",
                     "Monster", c.originFirst));
        AdvancedAiEnemy& ai = Ai();
        ASSERT_TRUE(ai.bot && ai.projectileOrigin);
        EXPECT_EQ(ai.bot->Owner().Name(), "Model");
        EXPECT_EQ(ai.projectileOrigin->Owner().Name(), "_ProjectileOrigin");

        gloam::ClipPlayer& player = *Object("Monster/Model").GetComponent<gloam::ClipPlayer>();
        EXPECT_EQ(ai.Clips(), &player);
        // Each speed is the matching one from animationParameters, for example gotHitAnimSpeed 2
        // for "hit". The idle and chasing clips loop, the hit clip plays once, and only the ranged
        // clip's mode depends on the row.
        const struct {
            const char* clip;
            gloam::WrapMode wrap;
            float speed;
        } clips[] = {
            {"idle", gloam::WrapMode::Loop, 0.5f},
            {"hit", gloam::WrapMode::Once, 2.0f},
            {"run", gloam::WrapMode::Loop, 1.5f},
            {"shoot", c.loopRanged ? gloam::WrapMode::Loop : gloam::WrapMode::Once, 0.75f},
        };
        for (const auto& clip : clips) {
            SCOPED_TRACE(clip.clip);
            const gloam::ClipState* state = player.State(clip.clip);
            // Fatal, because the next two lines read through the pointer.
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->wrapMode, clip.wrap);
            EXPECT_FLOAT_EQ(state->speed, clip.speed);
        }
    }
}

// Each row lists its warnings completely and in order: the one about the target comes before the
// one about the view. Without any target, the forgotten-target warning takes the place of the
// target layer's, as there is no target to name.
TEST_F(HostileSetupTest, TheTargetIsAssignedOrFoundByTagAndMarkedDetectableWithTheWarningsAsTold) {
    const std::string forgot = "You forgot to assign a target transform to your AI: Monster";
    const std::string noTargetLayer = "You did not assign a unique layer for the target: Player, in AI: Monster";
    const std::string noViewLayer = "You did not assign the view's obstruction layer for AI: Monster";
    // In the row where the assignment beats the tag, a tagged player is present too, yet "Bait" is
    // hunted. Its view mask is set and its target mask is not, so just the target layer's warning
    // is expected, and it names Bait.
    const struct {
        const char* name;
        std::string objects;
        const char* target;      ///< the object the AI hunts, or nullptr
        bool detectable;         ///< the target's Detectable after set-up
        std::vector<std::string> warnings;
    } cases[] = {
        {"found by tag, no marker, empty masks", Player() + ", " + Monster("{}"), "Player", true,
         {noTargetLayer, noViewLayer}},
        {"found by tag, its marker kept", Player(R"(, {"type": "Detectable", "fields": {"detectable": false}})") + ", " +
                                              Monster(std::string("{") + kMasksSet + "}"),
         "Player", false, {}},
        {"assigned beats the tag", Player() + R"(, {"id": "bait", "name": "Bait", "components": [{"type": "BoxCollider"}]}, )" +
                                       Monster(R"({"generalParameters": {"mainTarget": "bait"}, "layers": {"viewObstruction": 512}})"),
         "Bait", true, {"You did not assign a unique layer for the target: Bait, in AI: Monster"}},
        {"another tag", R"({"name": "Goat", "tag": "Prey", "components": [{"type": "BoxCollider"}]}, )" +
                            Monster(std::string(R"({"generalParameters": {"mainTargetTag": "Prey"}, )") + kMasksSet + "}"),
         "Goat", true, {}},
        {"no target at all", Monster("{}"), nullptr, false, {forgot, noViewLayer}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        // Resetting the runtime does not empty the log, and without this a row would also see the
        // warnings of the rows before it.
        log.Clear();
        Play(c.objects);
        AdvancedAiEnemy& ai = Ai();
        EXPECT_EQ(SetUpWarnings(), c.warnings);
        // With nothing to hunt, no object at all may have been given a marker. The rest of the
        // loop body reads through the target, so this row has to stop here.
        if (!c.target) {
            EXPECT_EQ(ai.Target(), nullptr);
            EXPECT_TRUE(World().FindObjectsOfType<Detectable>().empty());
            continue;
        }
        ASSERT_NE(ai.Target(), nullptr);
        EXPECT_EQ(ai.Target()->Owner().Name(), c.target);
        // Asking for all markers rather than the first shows whether a second was added beside an
        // existing one. The row whose marker starts as false also shows that the set-up does not
        // switch it back on.
        const auto markers = Object(c.target).GetComponents<Detectable>();
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_EQ(markers[0]->detectable, c.detectable);
        // Only the target is marked.
        EXPECT_EQ(World().FindObjectsOfType<Detectable>().size(), 1u);
    }
}

TEST_F(HostileSetupTest, TheTriggerSphereIsAKinematicRelayThatRaysPassThroughAndACopyRebuildsIt) {
    // The template must be on disk before the scene that names it is loaded. It has the same 12 m
    // radius as the monster written in the scene, so one check serves for all of them.
    content.Write("templates/Monster.json", Monster(R"({"navigationRanges": {"goIdleRadius": 12}})"));
    Play(Player() + ", " + Monster(R"({"navigationRanges": {"goIdleRadius": 12}})") +
         R"(, {"name": "Twin A", "template": "Monster", "position": [40, 0, 0]},
             {"name": "Twin B", "template": "Monster", "position": [-40, 0, 0]})");
    gloam::SceneObject& monster = Object("Monster");
    Step();

    // The fatal checks in here leave only the lambda, not the test. The count comes first because
    // the lines after it index the first sphere and would be out of bounds on an empty list.
    auto expectOneSphere = [&](gloam::SceneObject& ai) {
        const auto spheres = ChildrenNamed(ai, "TriggerSphere");
        ASSERT_EQ(spheres.size(), 1u);
        gloam::SceneObject& sphere = *spheres[0];
        // The AI's own reference must point at the one sphere found among its children, not at a
        // sphere of another instance.
        EXPECT_EQ(ai.GetComponent<AdvancedAiEnemy>()->triggerChil.Get(), &sphere);
        EXPECT_EQ(sphere.Layer(), gloam::kIgnoreRaycastLayer);
        EXPECT_EQ(sphere.GetTransform().LocalPosition(), gloam::Vec3(0.0f));
        ASSERT_NE(sphere.GetComponent<gloam::PhysicsBody>(), nullptr);
        EXPECT_TRUE(sphere.GetComponent<gloam::PhysicsBody>()->isKinematic);
        const auto* collider = sphere.GetComponent<gloam::SphereCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger);
        EXPECT_FLOAT_EQ(collider->radius, 12.0f);
        ASSERT_NE(sphere.GetComponent<IdleSphere>(), nullptr);
        EXPECT_EQ(sphere.GetComponent<IdleSphere>()->AiEnemy.Get(), ai.GetComponent<AdvancedAiEnemy>());
        // The model and the origin are still the AI's own first two children.
        EXPECT_EQ(ai.GetComponent<AdvancedAiEnemy>()->bot.Get(), ai.GetTransform().Child(0));
    };
    expectOneSphere(monster);
    // Two instances of one template: each instance builds its own.
    expectOneSphere(Object("Twin A"));
    expectOneSphere(Object("Twin B"));
    // Inside the sphere, straight up: nothing but the sphere is there, and rays do not see it.
    EXPECT_FALSE(gloam::Physics::Raycast(gloam::Vec3(0, 5, 0), gloam::kUp, nullptr, 100.0f));

    // At x = 30 the copy stands 10 m from Twin A at x = 40, which is inside the copied 12 m
    // sphere, so that sphere has a contact to report while the copy's AI is disabled. The player,
    // about 36 m away, is out of its reach.
    gloam::SceneObject& copy = gloam::Instantiate(monster, gloam::Vec3(30, 0, 0), gloam::kIdentity);
    EXPECT_EQ(ChildrenNamed(copy, "TriggerSphere").size(), 1u);  // copied with the rest
    // A copy whose AI is disabled does not set itself up, but the sphere it was copied with still
    // reports (reports reach disabled components): an AI that has not set itself up is told nothing.
    copy.GetComponent<AdvancedAiEnemy>()->SetEnabled(false);
    Step(3);
    EXPECT_FALSE(copy.GetComponent<AdvancedAiEnemy>()->other);
    // Enabled again, the copy gets its delayed set-up in the next frames. It then has to end with
    // one sphere that refers to itself, in place of the one it was copied with, and the original
    // must keep its own.
    copy.GetComponent<AdvancedAiEnemy>()->SetEnabled(true);
    Step(2);
    expectOneSphere(copy);
    expectOneSphere(monster);
    EXPECT_NE(copy.GetComponent<AdvancedAiEnemy>()->triggerChil.Get(), monster.GetComponent<AdvancedAiEnemy>()->triggerChil.Get());
    // The copy's old sphere is gone, not left loose in the scene.
    EXPECT_EQ(World().FindObjectsOfType<IdleSphere>().size(), 4u);
}

// "Heavy" states its values and brings an audio source along; "Light" states nothing and brings
// none, so the two cover both the copied parameters and the defaults.
TEST_F(HostileSetupTest, TheAgentTheSourceAndTheHitBodyTakeTheParameters) {
    Play(Player() + ", " +
         Monster(R"({"navigationRanges": {"patrolSpeed": 1.5, "rotationSpeed": 90, "arrivalDistance": 2, "acceleration": 4},
                    "soundsVolume": {"_maxDistance": 30}, "generalParameters": {"aiPhysicsOnHit": true, "aiMass": 7}})",
                 "Heavy", false, R"({"type": "AudioSource", "fields": {"volume": 0.3}}, )") +
         ", " + Monster("{}", "Light"));
    AdvancedAiEnemy& heavy = Ai("Heavy");
    ASSERT_NE(heavy.Agent(), nullptr);
    EXPECT_FLOAT_EQ(heavy.Agent()->speed, 1.5f);
    EXPECT_FLOAT_EQ(heavy.Agent()->angularSpeed, 90.0f);
    EXPECT_FLOAT_EQ(heavy.Agent()->stoppingDistance, 2.0f);
    EXPECT_FLOAT_EQ(heavy.Agent()->acceleration, 4.0f);
    // The source it had is kept and set up for a 30 m linear fall.
    const auto sources = Object("Heavy").GetComponents<gloam::AudioSource>();
    // A single source means that the set-up reused the one in the scene instead of adding another.
    // Its volume of 0.3 stays as it was, while its distance and rolloff are overwritten.
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(heavy.Audio(), sources[0]);
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.3f);
    EXPECT_FLOAT_EQ(sources[0]->maxDistance, 30.0f);
    EXPECT_EQ(sources[0]->rolloffMode, gloam::RolloffMode::Linear);
    const auto* body = Object("Heavy").GetComponent<gloam::PhysicsBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->constraints, 116);
    // The drag comes from no field of this scene, unlike the mass, which is aiMass.
    EXPECT_FLOAT_EQ(body->drag, 2.0f);
    EXPECT_FLOAT_EQ(body->mass, 7.0f);

    // Defaults, and no body without aiPhysicsOnHit.
    AdvancedAiEnemy& light = Ai("Light");
    // These numbers are the component's defaults, so changing a default means changing them here.
    // The scene gives "Light" no AudioSource, so the one read here was added by the set-up.
    EXPECT_FLOAT_EQ(light.Agent()->speed, 2.5f);
    EXPECT_FLOAT_EQ(light.Agent()->stoppingDistance, 1.5f);
    EXPECT_FLOAT_EQ(light.Audio()->maxDistance, 20.0f);
    EXPECT_EQ(Object("Light").GetComponent<gloam::PhysicsBody>(), nullptr);
}

TEST_F(HostileSetupTest, WaypointsAreTheGroupsChildrenInChildOrderAndOnlyInWaypointMode) {
    // The names are out of alphabetical order on purpose of the check: a list sorted by name would
    // read A, B, C and fail against the child order C, A, B.
    const std::string route = R"({"name": "Route", "children": [{"name": "C", "position": [0, 0, 5]},
        {"name": "A", "position": [5, 0, 5]}, {"name": "B", "position": [5, 0, 0]}]})";
    // The rows with no points still place the route in the scene, except the second, so an empty
    // list there is due to the mode or the group name and not to a missing object.
    const struct {
        const char* name;
        std::string fields;
        bool withRoute;
        std::vector<std::string> points;
        bool home;  ///< inplacelocation is the AI's position
    } cases[] = {
        {"waypoints", R"({"patrolMode": "Waypoints", "waypointsGroup": "Route"})", true, {"C", "A", "B"}, false},
        {"waypoints, no such group", R"({"patrolMode": "Waypoints", "waypointsGroup": "Route"})", false, {}, false},
        {"default group name missing", R"({"patrolMode": "Waypoints"})", true, {}, false},
        {"in place", R"({"waypointsGroup": "Route"})", true, {}, true},
        {"wandering", R"({"patrolMode": "Dynamic_Wandering", "waypointsGroup": "Route"})", true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        std::string objects = Player() + ", " + Monster(c.fields);
        if (c.withRoute) objects += ", " + route;
        // Written out instead of calling Play, because Play runs the first frame at once and the
        // monster has to be moved between the load and that frame.
        Scene("Arena", std::string(R"({"layers": )") + kLayers + R"(, "objects": [)" + objects + "]}");
        Start();
        ASSERT_TRUE(runtime->LoadScene("Arena"));
        // The scene puts the monster at the origin. Moving it to (3, 0, -4) shows that the home is
        // read in the first frame and not at load, and lets a recorded home be told from the zero
        // vector that the other modes leave.
        Object("Monster").GetTransform().SetPosition(gloam::Vec3(3, 0, -4));
        Step();
        AdvancedAiEnemy& ai = Ai();
        std::vector<std::string> names;
        // A null entry becomes a visible name instead of being dereferenced, so it shows up as a
        // mismatch in the comparison.
        for (const auto& point : ai.wptransforms) names.push_back(point ? point->Owner().Name() : "<empty>");
        EXPECT_EQ(names, c.points);
        EXPECT_EQ(ai.oldpatmode, ai.patrolMode);
        EXPECT_EQ(ai.inplacelocation, c.home ? gloam::Vec3(3, 0, -4) : gloam::Vec3(0.0f));
    }
}

// Eight monsters with the same bounds give eight draws from 5 to 10; one with equal bounds must
// get exactly 7.
TEST_F(HostileSetupTest, TheShootingRangeIsDrawnOnceWithinItsBounds) {
    std::string objects = Player();
    for (int i = 0; i < 8; ++i) objects += ", " + Monster(R"({"rangedAttack": {"shootRangeMin": 5, "shootRangeMax": 10}})", "M" + std::to_string(i));
    objects += ", " + Monster(R"({"rangedAttack": {"shootRangeMin": 7, "shootRangeMax": 7}})", "Fixed");
    Play(objects);
    std::vector<float> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(Ai("M" + std::to_string(i)).shootrange);
    for (float range : drawn) {
        EXPECT_GE(range, 5.0f);
        EXPECT_LE(range, 10.0f);
    }
    // Asks only that at least two of the eight draws differ, which rules out a constant without
    // depending on a seed.
    EXPECT_GT(std::set<float>(drawn.begin(), drawn.end()).size(), 1u);
    EXPECT_FLOAT_EQ(Ai("Fixed").shootrange, 7.0f);
    Step(20);
    // Compared exactly rather than approximately: the value must be untouched after twenty more
    // frames, and a new draw inside the bounds would also count as a failure.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Ai("M" + std::to_string(i)).shootrange, drawn[static_cast<std::size_t>(i)]);
}

// Three noise makers exist in the end, but only "Radio" was both present and active in the first
// frame. "Late" is created after it and "Off" is switched on after it, so neither may join the
// list.
TEST_F(HostileSetupTest, OnlyTheNoiseMakersPresentAtSetUpAreHeardAndTheTargetsSourcesWithHearing) {
    Play(Player(R"(, {"type": "AudioSource"})", R"({"name": "Throat", "components": [{"type": "AudioSource"}]})") +
         ", " + Monster(R"({"generalParameters": {"canHear": true}})") + ", " + Monster("{}", "Deaf") +
         R"(, {"name": "Radio", "components": [{"type": "AudioSource"}, {"type": "HearAspect"}]},
            {"name": "Shelf", "children": [
                {"name": "Off", "active": false, "components": [{"type": "AudioSource"}, {"type": "HearAspect"}]}]})");
    gloam::SceneObject& late = World().CreateObject("Late");
    late.AddComponent<gloam::AudioSource>();
    late.AddComponent<HearAspect>();
    Object("Shelf").GetTransform().Find("Off")->Owner().SetActive(true);
    // These frames give the AIs the chance to pick up the two latecomers, without which the counts
    // below would prove nothing.
    Step(3);
    for (const char* name : {"Monster", "Deaf"}) {
        SCOPED_TRACE(name);
        const AdvancedAiEnemy& ai = Ai(name);
        // Expected of the deaf AI as well: the list of noise makers is gathered whether or not
        // canHear is set.
        ASSERT_EQ(ai.heard.size(), 1u);
        EXPECT_EQ(ai.heard[0]->Owner().Name(), "Radio");
    }
    // Only a hearing AI looks at the target's sources: its own one, then all in its tree.
    EXPECT_EQ(Ai().audioS.Get(), Object("Player").GetComponent<gloam::AudioSource>());
    // One is the player's own source and the other is that of its child "Throat".
    EXPECT_EQ(Ai().audioC.size(), 2u);
    EXPECT_FALSE(Ai("Deaf").audioS);
    EXPECT_TRUE(Ai("Deaf").audioC.empty());
}

// The first row uses the limits 0 and 1 themselves, which are accepted. The refused values lie
// just outside, 1.5 above and -0.1 below.
TEST_F(HostileSetupTest, VolumesAndTheQuietestHeardVolumeMustLieWithinZeroAndOne) {
    const struct {
        const char* fields;
        const char* refused;  ///< the field named in the load error, or nullptr
    } cases[] = {
        {R"({"soundsVolume": {"alertVolume": 1, "idleVolume": 0}, "navigationRanges": {"hearVolumeMin": 0.9}})", nullptr},
        {R"({"soundsVolume": {"alertVolume": 1.5}})", "AdvancedAiEnemy.soundsVolume.alertVolume"},
        {R"({"navigationRanges": {"hearVolumeMin": -0.1}})", "AdvancedAiEnemy.navigationRanges.hearVolumeMin"},
        // The audible range is a distance, not a volume.
        {R"({"soundsVolume": {"_maxDistance": 60}})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        runtime.reset();
        log.Clear();
        // Loaded without Play, whose assertion would fail the rows that are meant to be refused.
        // No frame is run, as the check takes place while the scene loads.
        Scene("Arena", std::string(R"({"layers": )") + kLayers + R"(, "objects": [)" + Monster(c.fields) + "]}");
        Start();
        EXPECT_EQ(runtime->LoadScene("Arena"), c.refused == nullptr);
        if (c.refused) {
            EXPECT_TRUE(log.Contains(std::string(c.refused) + ": expected a number from 0.0 to 1.0"));
        }
    }
}

// Stand-ins for the controllers that come later, registered under their names for these tests only.
class StandInAi : public gloam::Component {
public:
    gloam::Ref<gloam::Collider> other;
    int stays = 0;
    int exits = 0;
    // Kept as a name and not as a reference, so it can still be read after the contact has ended.
    // Stays and leaves both write it, and the later call wins.
    std::string lastOther;

    void Describe(gloam::Schema& s) override {
        s.Field("other", other);
        s.Method("TriggerStay", &StandInAi::TriggerStay);
        s.Method("TriggerExit", &StandInAi::TriggerExit);
    }
    // The comma operator makes both parts run on every call, and a call without a collider is
    // still counted but leaves the name empty.
    void TriggerStay() { ++stays, lastOther = other ? other->Owner().Name() : ""; }
    void TriggerExit() { ++exits, lastOther = other ? other->Owner().Name() : ""; }
};
// The parameter is unused; it only makes each instance a C++ type of its own, so that two names
// can be registered with the same behaviour. Both still convert to StandInAi, which is how the
// test finds them.
template <int Kind>
class StandIn : public StandInAi {};

// The real aggressive NPC, counting what the relay hands it from the intruder. Its own trigger
// sphere is too small to hold the intruder (it reports the relay's sphere, which is not counted).
class CountingNpc : public AdvancedAiNpcAggressive {
public:
    int stays = 0;
    int exits = 0;
    CountingNpc() { navigationRanges.goIdleRadius = 0.01f; }
    void TriggerStay() override {
        // Adds 1 or 0, and does so before the base class runs, while "other" is still what the
        // caller set.
        stays += FromIntruder();
        AdvancedAiNpcAggressive::TriggerStay();
    }
    void TriggerExit() override {
        exits += FromIntruder();
        AdvancedAiNpcAggressive::TriggerExit();
    }

private:
    // The null test comes first, so a call without a collider counts as not from the intruder.
    bool FromIntruder() const { return other && other->Owner().Name() == "Intruder"; }
};

class IdleSphereTest : public HostileSetupTest {
protected:
    // The names must be registered before a scene that uses them is loaded, hence the constructor.
    // CountingNpc derives from the class whose name it takes, so it can be used wherever that
    // class is expected.
    IdleSphereTest() {
        auto& registry = gloam::TypeRegistry::Global();
        registry.AddComponent<CountingNpc>("AdvancedAiNpcAggressive");
        registry.AddComponent<StandIn<1>>("AdvancedAiNpcPassive");
        registry.AddComponent<StandIn<2>>("AdvancedAiDefender");
    }
};

TEST_F(IdleSphereTest, TheFirstAiKindOnTheParentGetsTheContactsInOrderEnemyAggressivePassiveDefender) {
    // Rows with two kinds list the expected winner second, so a relay that simply took the
    // parent's first component would fail them.
    const struct {
        const char* name;
        std::vector<std::string> kinds;  ///< on the parent, in this order
        const char* relayed;             ///< the kind that gets the contacts
        bool leaves;                     ///< it gets the leave too
    } cases[] = {
        {"aggressive before passive", {"AdvancedAiNpcPassive", "AdvancedAiNpcAggressive"}, "AdvancedAiNpcAggressive", true},
        {"passive before defender", {"AdvancedAiDefender", "AdvancedAiNpcPassive"}, "AdvancedAiNpcPassive", true},
        {"a defender gets no leave", {"AdvancedAiDefender"}, "AdvancedAiDefender", false},
        {"the enemy first of all", {"AdvancedAiNpcAggressive", "AdvancedAiEnemy"}, "AdvancedAiEnemy", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        std::string components;
        for (const auto& kind : c.kinds) components += (components.empty() ? "" : ", ") + (R"({"type": ")" + kind + R"("})");
        // The relay is built by hand with a 3 m sphere, and the intruder starts 1 m from its
        // centre, so there is contact from the start.
        Play(R"({"name": "Creature", "components": [)" + components + R"(], "children": [{"name": "Relay", "components": [
                {"type": "PhysicsBody", "fields": {"isKinematic": true}},
                {"type": "SphereCollider", "fields": {"radius": 3, "isTrigger": true}}, {"type": "IdleSphere"}]}]},
            {"name": "Intruder", "position": [0, 0, 1], "components": [{"type": "BoxCollider"}]})");
        Step(3);
        // From 1 m to 50 m is far beyond the 3 m radius, so this one jump must yield exactly one
        // leave, even though three frames follow.
        Object("Intruder").GetTransform().SetPosition(gloam::Vec3(0, 0, 50));
        Step(3);

        gloam::SceneObject& creature = Object("Creature");
        const IdleSphere& relay = *Object("Creature/Relay").GetComponent<IdleSphere>();
        // Names the first reference that is set, in the order of precedence. It would not reveal a
        // lower kind stored as well; the counts below cover that by requiring zero from the
        // others.
        const std::string stored = relay.AiEnemy ? "AdvancedAiEnemy"
                                   : relay.AiAggressive ? "AdvancedAiNpcAggressive"
                                   : relay.AiPassive ? "AdvancedAiNpcPassive"
                                   : relay.AiDefender ? "AdvancedAiDefender"
                                                      : "";
        EXPECT_EQ(stored, c.relayed);
        for (const auto& component : creature.Components()) {
            auto* standIn = dynamic_cast<StandInAi*>(component.get());
            auto* npc = dynamic_cast<CountingNpc*>(component.get());
            // Neither cast succeeds for the real enemy, which keeps no counts. In its row the loop
            // therefore checks only that the aggressive one beside it was told nothing.
            if (!standIn && !npc) continue;
            SCOPED_TRACE(component->TypeName());
            const int stays = standIn ? standIn->stays : npc->stays;
            const int exits = standIn ? standIn->exits : npc->exits;
            if (component->TypeName() != c.relayed) {
                EXPECT_EQ(stays + exits, 0);
                continue;
            }
            EXPECT_GT(stays, 0);
            EXPECT_EQ(exits, c.leaves ? 1 : 0);
            // The NPC needs no such check, as its counts already leave out everything but the
            // intruder.
            if (standIn) {
                EXPECT_EQ(standIn->lastOther, "Intruder");
            }
        }
    }
}

}  // namespace
}  // namespace game_test
