// The rendering components' state without any GL: particle lifetimes and the alive test, video
// timing and its end event, camera rays, scene lighting settings, primitives and glTF models.

#include <fstream>

#include "engine/assets/content.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/video_player.h"
#include "engine/runtime/runtime.h"
#include "tests/engine/assets/content_test_support.h"

namespace render_state_test {
namespace {

namespace fs = std::filesystem;
using content_test::TempFolder;
using gloam::Color;
using gloam::Vec3;

class Headless : public ::testing::Test {
protected:
    static gloam::RuntimeOptions Options(const fs::path& content) {
        gloam::RuntimeOptions options;
        options.contentDir = content;
        return options;
    }
    Headless() : runtime(Options(folder.Path())), world(runtime.GetWorld()) {}

    void Step(int frames) { runtime.RunFrames(frames, 0.02f); }

    TempFolder folder{"render-state"};
    gloam::LogCapture log;
    gloam::Runtime runtime;
    gloam::World& world;
};

gloam::ParticleSystem& Burst(gloam::SceneObject& o, float lifetime) {
    auto& p = o.AddComponent<gloam::ParticleSystem>();
    p.looping = false;
    p.duration = 0.2f;
    p.emissionRate = 50.0f;
    p.startLifetime = lifetime;
    return p;
}

TEST_F(Headless, AParticleSystemIsAliveWhileItOrAChildEmitsOrHasParticles) {
    EXPECT_EQ(world.GetSystem<gloam::Renderer>(), nullptr);
    gloam::SceneObject& impact = world.CreateObject("Impact");
    gloam::SceneObject& smoke = world.CreateObject("Smoke", &impact.GetTransform());
    gloam::ParticleSystem& sparks = Burst(impact, 0.1f);
    gloam::ParticleSystem& puff = Burst(smoke, 1.0f);

    Step(5);  // 0.1 s: both emitting
    EXPECT_TRUE(sparks.IsEmitting());
    EXPECT_GT(sparks.ParticleCount(), 0);
    Step(12);  // 0.34 s: the sparks have stopped and died, the smoke lingers
    EXPECT_FALSE(sparks.IsEmitting());
    EXPECT_EQ(sparks.ParticleCount(), 0);
    EXPECT_FALSE(sparks.IsAlive(false));
    EXPECT_TRUE(puff.IsAlive(false));
    EXPECT_TRUE(sparks.IsAlive());
    Step(50);  // 1.3 s: the smoke is gone too
    EXPECT_FALSE(sparks.IsAlive());

    // A looping system stays alive until it is stopped; then it lives out its particles.
    gloam::ParticleSystem& fire = world.CreateObject("Fire").AddComponent<gloam::ParticleSystem>();
    fire.startLifetime = 0.1f;
    Step(400);
    EXPECT_TRUE(fire.IsAlive());
    EXPECT_TRUE(fire.IsEmitting());
    // Turning looping off ends emission at the end of the running cycle.
    fire.looping = false;
    Step(260);
    EXPECT_FALSE(fire.IsAlive());

    // Paused: no time passes for effects.
    gloam::ParticleSystem& drip = Burst(world.CreateObject("Drip"), 5.0f);
    Step(2);
    const int count = drip.ParticleCount();
    gloam::Time::SetTimeScale(0.0f);
    Step(50);
    EXPECT_EQ(drip.ParticleCount(), count);
    EXPECT_TRUE(drip.IsEmitting());
    gloam::Time::SetTimeScale(1.0f);
}

// Listens for the end of a video the way the credits do: it makes sure, every frame, that its
// handler listens.
class EndListener : public gloam::Component {
public:
    gloam::Ref<gloam::VideoPlayer> player;
    int ends = 0;
    void OnFrame() override {
        if (player) player->loopPointReached.Add(*this, [this](gloam::VideoPlayer&) { ++ends; });
    }
};

TEST_F(Headless, AVideoReportsItsEndOnceToEachListenerAndALoopReportsEachRound) {
    auto& clip = static_cast<gloam::VideoClip&>(
        world.AddAsset("Titles", std::make_unique<gloam::VideoClip>(), gloam::TypeInfoOf<gloam::VideoClip>()));
    clip.title = "Credits";
    clip.duration = 0.5f;
    gloam::SceneObject& screen = world.CreateObject("Screen");
    auto& player = screen.AddComponent<gloam::VideoPlayer>();
    player.clip = &clip;
    auto& listener = screen.AddComponent<EndListener>();
    listener.player = &player;
    auto& gone = world.CreateObject("Gone").AddComponent<EndListener>();
    gone.player = &player;

    Step(2);
    gloam::Destroy(gone.Owner());
    Step(22);  // 0.48 s
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(listener.ends, 0);
    Step(2);  // 0.52 s
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(listener.ends, 1);
    EXPECT_FLOAT_EQ(player.Time(), 0.5f);
    Step(20);
    EXPECT_EQ(listener.ends, 1);
    // Switched off and on again, it plays from the start.
    player.SetEnabled(false);
    player.SetEnabled(true);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FLOAT_EQ(player.Time(), 0.0f);
    Step(26);
    EXPECT_EQ(listener.ends, 2);

    player.isLooping = true;
    player.Stop();
    player.Play();
    Step(55);  // 1.1 s: two rounds
    EXPECT_EQ(listener.ends, 4);
    EXPECT_TRUE(player.IsPlaying());

    // An image sequence lasts frames / frameRate and shows each picture in turn.
    gloam::VideoClip sequence;
    sequence.frames.resize(3);
    sequence.frameRate = 2.0f;
    EXPECT_FLOAT_EQ(sequence.Length(), 1.5f);
}

TEST_F(Headless, ScreenPointsGiveRaysThroughTheCameraCountedFromTheBottomLeft) {
    gloam::SceneObject& eye = world.CreateObject("Eye");
    eye.GetTransform().SetPosition({1, 2, 3});
    eye.GetTransform().SetLocalEulerAngles({0, 90, 0});  // looking along +X
    auto& cam = eye.AddComponent<gloam::Camera>();
    cam.fieldOfView = 90.0f;
    struct Case {
        gloam::Vec2 point;
        Vec3 direction;
    };
    const float d = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{640, 360}, {1, 0, 0}},
        {{640, 720}, {d, d, 0}},   // top edge: 45 degrees up
        {{640, 0}, {d, -d, 0}},    // bottom edge
        {{640 + 360, 360}, {d, 0, -d}},  // right, one screen height's half from the centre: 45 degrees
    };
    for (const Case& c : cases) {
        const gloam::Ray ray = cam.ScreenPointToRay(c.point, 1280, 720);
        EXPECT_NEAR(glm::dot(ray.direction, c.direction), 1.0f, 1e-4f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane.
        EXPECT_NEAR(glm::dot(ray.origin - Vec3(1, 2, 3), Vec3(1, 0, 0)), cam.nearClipPlane, 1e-4f);
    }
    // Without a size it uses the current screen's.
    EXPECT_NEAR(cam.ScreenPointToRay({640, 360}).direction.x, 1.0f, 1e-5f);
}

TEST_F(Headless, ScenesSetAmbientSkyAndFogFromTheirSettings) {
    folder.Write("assets/Night.json", R"({"type": "SkyMaterial", "fields": {"kind": "Gradient"}})");
    folder.Write("scenes/lit.json", R"({"settings": {"ambience": "drips", "ambientLight": [0.1, 0.2, 0.3, 1],
        "skybox": "Night", "fog": true, "fogDensity": 0.5}, "objects": []})");
    folder.Write("scenes/plain.json", R"({"objects": []})");
    folder.Write("scenes/broken.json", "{\"settings\": {\"fogDensity\": \"thick\"}, \"objects\": []}");

    ASSERT_TRUE(runtime.LoadScene("lit"));
    EXPECT_EQ(gloam::RenderSettings::AmbientLight(), (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    ASSERT_NE(gloam::RenderSettings::Skybox(), nullptr);
    EXPECT_EQ(gloam::RenderSettings::Skybox()->kind, gloam::SkyKind::Gradient);
    EXPECT_TRUE(gloam::RenderSettings::Fog());
    // Run-time changes hold until the next scene, which starts from the defaults.
    gloam::RenderSettings::SetAmbientLight(Color{0, 1, 0, 1});
    Step(1);
    EXPECT_EQ(gloam::RenderSettings::AmbientLight(), (Color{0, 1, 0, 1}));
    ASSERT_TRUE(runtime.LoadScene("plain"));
    EXPECT_EQ(gloam::RenderSettings::Skybox(), nullptr);
    EXPECT_FALSE(gloam::RenderSettings::Fog());
    EXPECT_EQ(gloam::RenderSettings::AmbientLight(), (Color{0.2f, 0.2f, 0.2f, 1.0f}));

    // A bad value is reported with the file and the field.
    ASSERT_TRUE(runtime.LoadScene("broken"));
    bool reported = false;
    for (const auto& line : log.Lines())
        reported |= line.level == gloam::LogLevel::Error && line.text.find("scenes/broken.json") != std::string::npos &&
                    line.text.find("fogDensity") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(Headless, PrimitivesHaveTheirSizes) {
    struct Case {
        gloam::Primitive primitive;
        Vec3 min;
        Vec3 max;
    };
    const Case cases[] = {
        {gloam::Primitive::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {gloam::Primitive::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {gloam::Primitive::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {gloam::Primitive::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {gloam::Primitive::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        {gloam::Primitive::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        const gloam::MeshData& m = gloam::PrimitiveMesh(c.primitive);
        SCOPED_TRACE(static_cast<int>(c.primitive));
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        EXPECT_EQ(m.normals.size(), m.positions.size());
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(m.BoundsMin()[a], c.min[a], 1e-3f);
            EXPECT_NEAR(m.BoundsMax()[a], c.max[a], 1e-3f);
        }
    }
    gloam::SceneObject& plane = gloam::CreatePrimitive(gloam::Primitive::Plane);
    EXPECT_EQ(plane.Name(), "Plane");
    ASSERT_NE(plane.GetComponent<gloam::MeshRenderer>(), nullptr);
    EXPECT_EQ(plane.GetComponent<gloam::MeshRenderer>()->mesh, gloam::Primitive::Plane);
}

// One triangle: (0,0,0), (1,0,0), (0,1,0) with no normals, in a buffer given inline.
std::string TriangleGltf(int count) {
    // 3 floats x 3 vertices = 36 bytes, base64 of little-endian floats 0,0,0, 1,0,0, 0,1,0.
    const std::string data = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    return std::string(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "translation": [0, 0, 2]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": )") +
           std::to_string(count) + R"(, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" + data + R"("}]})";
}

TEST_F(Headless, GltfModelsLoadIntoTheWorldsAxesAndBadFilesNameTheProblem) {
    folder.Write("models/shard.gltf", TriangleGltf(3));
    folder.Write("models/overrun.gltf", TriangleGltf(4));
    folder.Write("models/garbage.gltf", "{ this is not json");
    gloam::Content& content = runtime.GetContent();

    auto* model = dynamic_cast<gloam::Model*>(&content.LoadAsset("shard"));
    ASSERT_NE(model, nullptr);
    const gloam::MeshData& m = model->Mesh();
    ASSERT_EQ(m.positions.size(), 3u);
    ASSERT_EQ(m.indices.size(), 3u);
    // glTF's +X is the world's -X; the node's translation is kept.
    EXPECT_EQ(m.positions[1], Vec3(-1, 0, 2));
    EXPECT_EQ(m.positions[2], Vec3(0, 1, 2));
    // Normals made from the face point the same way for every vertex, along Z.
    EXPECT_NEAR(std::abs(m.normals[0].z), 1.0f, 1e-5f);

    const auto errorOf = [&](const std::string& name) {
        try {
            content.LoadAsset(name);
        } catch (const gloam::ContentError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_NE(errorOf("overrun").find("models/overrun.gltf"), std::string::npos);
    EXPECT_NE(errorOf("overrun").find("attributes.POSITION: accessor reaches past the end"), std::string::npos)
        << errorOf("overrun");
    EXPECT_NE(errorOf("garbage").find("models/garbage.gltf: not a glTF 2.0 file"), std::string::npos)
        << errorOf("garbage");
}

}  // namespace
}  // namespace render_state_test
