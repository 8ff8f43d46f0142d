// The headless scene content/scenes/TriggerWalk.json: the player walks through a checkpoint volume
// on scripted keys, the way `gloam run --scene TriggerWalk --input content/trigger_walk_input.json` does.

#include "engine/navigation/navigation.h"
#include "engine/runtime/input_script.h"
#include "tests/engine/physics/physics_test_support.h"

namespace gloam::test {
namespace {

TEST(TriggerWalkScene, ThePlayerWalksThroughTheCheckpointOnScriptedKeys) {
    // The journal is reached through static calls, so entries left by an earlier test would be
    // added to the exact counts below.
    Journal::Clear();
    // Created before the runtime, so errors logged while the scene loads count in the last check
    // along with those of the walk.
    LogCapture log;
    RuntimeOptions options;
    options.contentDir = GLOAM_SOURCE_CONTENT;
    Runtime runtime(options);
    runtime.LoadSceneOrThrow("TriggerWalk");
    World& world = runtime.GetWorld();
    // Both recorders must be in place before the first frame, or an early report would be lost.
    // The sensor needs one too: without it, the check that it reported nothing could not fail.
    world.Find("Checkpoint")->AddComponent<ReportRecorder>();
    world.Find("Sensor")->AddComponent<ReportRecorder>();
    runtime.SetScript(LoadInputScript(std::filesystem::path(GLOAM_SOURCE_CONTENT) / "trigger_walk_input.json"));

    SceneObject& player = *world.FindWithTag("Player");
    EXPECT_EQ(player.Layer(), world.LayerByName("Player"));
    EXPECT_EQ(player.GetTransform().Child(0)->Owner().Layer(), world.LayerByName("Player"));
    NavMeshHit hit;
    // No frame has run yet, so walkable ground within 0.5 of this point has to come from loading
    // the scene alone.
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 10}, hit, 0.5f));

    // 200 frames of 0.02 s make 4 s of simulated time, enough for the script to carry the player
    // in and out of the volume.
    runtime.RunFrames(200, 0.02f);
    // Exactly one enter and one leave rule out flicker at the volume's edge. The number of stays
    // depends on how long the player is inside, so only their presence is checked.
    EXPECT_EQ(Journal::Count("Checkpoint.OnTriggerEnter(Player)"), 1);
    EXPECT_EQ(Journal::Count("Checkpoint.OnTriggerLeave(Player)"), 1);
    EXPECT_GT(Journal::Count("Checkpoint.OnTriggerStay(Player)"), 0);
    // The sensor's layer does not meet the player's, by the scene's settings.
    EXPECT_FALSE(Journal::Has("Sensor.OnTriggerEnter(Player)"));
    // Walked 4 m/s, ran 8 m/s for half a second: about 13 m, between the walls and on the floor.
    const Vec3 at = player.GetTransform().Position();
    EXPECT_GT(at.z, 11.0f);
    EXPECT_LT(at.z, 15.0f);
    EXPECT_NEAR(at.x, 0.0f, 0.05f);
    EXPECT_NEAR(at.y, 0.9f, 0.12f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(TriggerWalkScene, TheSameInputGivesTheSameWalk) {
    auto walk = [] {
        RuntimeOptions options;
        options.contentDir = GLOAM_SOURCE_CONTENT;
        Runtime runtime(options);
        runtime.LoadSceneOrThrow("TriggerWalk");
        runtime.SetScript(
            LoadInputScript(std::filesystem::path(GLOAM_SOURCE_CONTENT) / "trigger_walk_input.json"));
        std::vector<Vec3> track;
        // 20 samples of 10 frames cover the same 200 frames as the test above. Sampling along the
        // way also catches two walks that part and meet again before the end.
        for (int i = 0; i < 20; ++i) {
            runtime.RunFrames(10, 0.02f);
            track.push_back(runtime.GetWorld().FindWithTag("Player")->GetTransform().Position());
        }
        return track;
    };
    // Each call builds its own runtime, so state carried over from the first run would show up as
    // a difference in the second.
    EXPECT_EQ(walk(), walk());
}

TEST(TriggerWalkScene, BadPhysicsSettingsNameTheFileAndTheField) {
    World world;
    const Json settings = Json::parse(R"({"physics": {"playerLayer": "Nobody"}})");
    try {
        PhysicsSystem::ReadSettings(world, settings, "scenes/x.json");
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        // The whole message is compared once, to fix its form: file, path of the field, then the
        // reason. The table below looks only for fragments.
        EXPECT_STREQ(e.what(), "scenes/x.json: settings.physics.playerLayer: no layer is named \"Nobody\"");
    }
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"physics": {"gravity": [0, "down", 0]}})", "settings.physics.gravity: expected [x, y, z]"},
        {R"({"physics": {"ignoreLayerCollisions": [["Default"]]}})", "settings.physics.ignoreLayerCollisions[0]"},
        {R"({"physics": {"gravty": [0, 0, 0]}})", "settings.physics.gravty: unknown setting"},
        {R"({"navigation": {"agentRadius": -1}})", "settings.navigation.agentRadius: expected a number from 0 to 10"},
        {R"({"navigation": {"walkableLayers": ["Nobody"]}})", "settings.navigation.walkableLayers[0]"},
    };
    for (const Case& c : cases) {
        const Json s = Json::parse(c.json);
        try {
            // A case holds one of the two sections, and that section decides which reader must
            // refuse it.
            if (s.contains("physics")) PhysicsSystem::ReadSettings(world, s, "scenes/x.json");
            else NavigationSystem::ReadSettings(world, s, "scenes/x.json");
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at the
            // first one accepted.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace gloam::test
