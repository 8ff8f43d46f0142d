// The numbers of a scene's "settings" block: each is finite and within the range that makes sense
// for what it sets; a bad one is refused with the file and the field, and that system's defaults
// are used.

#include <cmath>
#include <limits>

#include "engine/assets/scene_settings.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

using gloam::Json;

TEST(SceneSettings, NumbersOutOfRangeOrNotFiniteAreRefusedByName) {
    struct Case {
        Json settings;
        const char* error;
    };
    // JSON text cannot spell infinity or NaN; settings built in code can.
    const double inf = std::numeric_limits<double>::infinity();
    const Json infiniteGravity = {{"physics", {{"gravity", {-inf, 0, 0}}}}};
    const Json nanHeight = {{"navigation", {{"agentHeight", std::nan("")}}}};
    auto parse = [](const char* text) { return Json::parse(text); };
    const Case cases[] = {
        {parse(R"({"physics": {"gravity": [0, 1e39, 0]}})"),
         "settings.physics.gravity[1]: expected a number from -981 to 981"},
        {infiniteGravity, "settings.physics.gravity[0]: expected a number from -981 to 981"},
        {parse(R"({"physics": {"playerLayer": 4294967296}})"),
         "settings.physics.playerLayer: expected a layer name or a number 0 to 31"},
        {parse(R"({"physics": {"ignoreLayerCollisions": [[0, 18446744073709551615]]}})"),
         "settings.physics.ignoreLayerCollisions[0]: expected a layer name or a number 0 to 31"},
        {parse(R"({"navigation": {"agentRadius": 1e39}})"),
         "settings.navigation.agentRadius: expected a number from 0 to 10"},
        {parse(R"({"navigation": {"agentRadius": -1}})"),
         "settings.navigation.agentRadius: expected a number from 0 to 10"},
        {nanHeight, "settings.navigation.agentHeight: expected a number from 0 to 20"},
        {parse(R"({"navigation": {"agentMaxClimb": "high"}})"),
         "settings.navigation.agentMaxClimb: expected a number from 0 to 20"},
        {parse(R"({"navigation": {"agentMaxSlope": 120}})"),
         "settings.navigation.agentMaxSlope: expected a number from 0 to 90"},
        {parse(R"({"navigation": {"cellSize": 0.001}})"),
         "settings.navigation.cellSize: expected a number from 0.01 to 10"},
        {parse(R"({"navigation": {"cellHeight": 3e38}})"),
         "settings.navigation.cellHeight: expected a number from 0.01 to 10"},
    };
    gloam::World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        const Json& s = c.settings;
        try {
            if (s.contains("physics")) gloam::PhysicsSystem::ReadSettings(world, s, "scenes/x.json");
            else gloam::NavigationSystem::ReadSettings(world, s, "scenes/x.json");
            ADD_FAILURE() << "accepted";
        } catch (const gloam::ContentError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("scenes/x.json: ") + c.error);
        }
    }
    // The ends of each range are settings like any other.
    const Json edges = Json::parse(R"({"physics": {"gravity": [-981, 981, 0]},
        "navigation": {"agentRadius": 10, "agentMaxSlope": 0, "cellSize": 0.01, "cellHeight": 10}})");
    EXPECT_EQ(gloam::PhysicsSystem::ReadSettings(world, edges, "x").gravity, gloam::Vec3(-981, 981, 0));
    const gloam::NavMeshSettings nav = gloam::NavigationSystem::ReadSettings(world, edges, "x");
    EXPECT_EQ(nav.agentRadius, 10.0f);
    EXPECT_EQ(nav.cellSize, 0.01f);
}

// A scene whose gravity and agent radius do not fit a float: both are logged with the file and the
// field, the defaults are used, and the level still gets its navigation mesh and a falling body.
TEST(SceneSettings, ASceneWithHugeSettingsLoadsWithTheDefaults) {
    RegisterTypes();
    TempFolder content("settings");
    content.Write("scenes/x.json", R"({
  "settings": {
    "physics": {"gravity": [0, -1e39, 0]},
    "navigation": {"agentRadius": 1e39}
  },
  "objects": [
    {"name": "Floor", "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Crate", "position": [0, 5, 0], "components": [{"type": "BoxCollider"}, {"type": "PhysicsBody"}]}
  ]})");
    gloam::LogCapture log;
    gloam::Runtime runtime(OptionsFor(content.Path()));
    runtime.LoadSceneOrThrow("x");
    EXPECT_EQ(log.Count(gloam::LogLevel::Error), 2);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error,
                        "scenes/x.json: settings.physics.gravity[1]: expected a number from -981 to 981"), 1);
    EXPECT_EQ(log.Count(gloam::LogLevel::Error,
                        "scenes/x.json: settings.navigation.agentRadius: expected a number from 0 to 10"), 1);
    EXPECT_EQ(gloam::Physics::Gravity(), gloam::PhysicsSettings{}.gravity);
    gloam::NavMeshHit hit;
    EXPECT_TRUE(gloam::NavMesh::SamplePosition({0, 0.5f, 0}, hit, 1.0f));
    runtime.RunFrames(25, 0.02f);
    const float y = runtime.GetWorld().Find("Crate")->GetTransform().Position().y;
    EXPECT_TRUE(std::isfinite(y));
    EXPECT_LT(y, 5.0f);
    EXPECT_GT(y, 0.0f);
}

}  // namespace
}  // namespace content_test
