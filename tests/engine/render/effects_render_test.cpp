// Image effects on the camera, world text, particles and full-screen video in the picture.

#include "engine/assets/texture.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/render/video_player.h"
#include "tests/engine/render/render_test_support.h"

namespace render_test {
namespace {

using gloam::Color;
using gloam::Primitive;

// Pixels neither black nor white: the soft edge a blur leaves.
int GreyPixels(const gloam::Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y)[0] > 25 && p.At(x, y)[0] < 230) ++n;
    return n;
}

TEST_F(RenderTest, BlurAndDepthOfFieldSoftenThePictureWhileEnabled) {
    Shape("Near", Primitive::Cube, {-1.2f, 0, 4}, {1, 1, 1, 1}, "Unlit");
    Shape("Far", Primitive::Cube, {6.0f, 0, 20}, {1, 1, 1, 1}, "Unlit");
    const int sharp = GreyPixels(Render());

    auto& blur = camera->AddComponent<gloam::Blur>();
    blur.radius = 20.0f;
    EXPECT_GT(GreyPixels(Render()), sharp + 100);
    blur.SetEnabled(false);
    EXPECT_EQ(GreyPixels(Render()), sharp);

    // Focused on the near box: it stays sharp (its white pixels stay white) while the far one
    // goes soft.
    const auto white = [](const gloam::Picture& pic, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < pic.height; ++y)
            for (int x = x0; x < x1; ++x)
                if (pic.At(x, y)[0] >= 230) ++n;
        return n;
    };
    const gloam::Picture before = Render();
    auto& dof = camera->AddComponent<gloam::DepthOfField>();
    dof.focalDistance = 4.0f;
    dof.focalRange = 2.0f;
    dof.maxBlur = 20.0f;
    const gloam::Picture after = Render();
    ASSERT_GT(white(before, 80, 160), 10);
    EXPECT_GT(white(after, 0, 80), white(before, 0, 80) * 8 / 10);
    EXPECT_LT(white(after, 80, 160), white(before, 80, 160) / 2);
}

TEST_F(RenderTest, TextMeshesDrawTheirTextInTheWorld) {
    gloam::SceneObject& sign = world.CreateObject("Sign");
    sign.GetTransform().SetPosition({-1.0f, 0.5f, 4.0f});
    auto& text = sign.AddComponent<gloam::TextMesh>();
    text.text = "EXIT";
    text.color = Color{1, 0, 0, 1};
    const gloam::Picture p = Render();
    // A 1 m line from (-1, 0.5) rightward and down: the middle of the picture.
    const int lit = BrightPixels(p, 0, 0, kWidth, kHeight, 0.1f);
    EXPECT_GT(lit, 40);
    EXPECT_EQ(BrightPixels(p, 0, 0, 50, kHeight, 0.1f), 0);
    EXPECT_EQ(BrightPixels(p, 0, 0, kWidth, 40, 0.1f), 0);

    text.text.clear();
    EXPECT_EQ(BrightPixels(Render(), 0, 0, kWidth, kHeight, 0.1f), 0);
}

TEST_F(RenderTest, ParticlesShowWhileAlive) {
    gloam::SceneObject& fx = world.CreateObject("Sparks");
    fx.GetTransform().SetPosition({0, 0, 4});
    auto& sparks = fx.AddComponent<gloam::ParticleSystem>();
    sparks.startSize = 0.6f;
    sparks.startSpeed = 0.1f;
    sparks.burstCount = 20;
    sparks.emissionRate = 0.0f;
    sparks.looping = false;
    sparks.duration = 0.1f;
    sparks.startLifetime = 0.5f;
    EXPECT_GT(BrightPixels(Render(), 60, 40, 100, 80, 0.2f), 20);
    for (int i = 0; i < 30; ++i) runtime.Frame(0.02f);
    EXPECT_FALSE(sparks.IsAlive());
    EXPECT_EQ(BrightPixels(Render(), 0, 0, kWidth, kHeight, 0.05f), 0);
}

TEST_F(RenderTest, AVideoCoversTheScreenFrameByFrameAndATitleCardShowsItsText) {
    Shape("Backdrop", Primitive::Cube, {0, 0, 4}, {1, 1, 1, 1}, "Unlit");
    const auto picture = [&](const char* name, Color c) {
        auto& t = AddAsset<gloam::Texture>(name);
        t.Fill(16, 9, c);
        return gloam::Ref<gloam::Texture>(t);
    };
    auto& clip = AddAsset<gloam::VideoClip>("Intro");
    clip.frames = {picture("F0", {1, 0, 0, 1}), picture("F1", {0, 1, 0, 1})};
    clip.frameRate = 10.0f;
    auto& player = world.CreateObject("Screen").AddComponent<gloam::VideoPlayer>();
    player.clip = &clip;

    // 16:9 in a 4:3 screen: full width, black bars above and below.
    gloam::Picture p = Render();
    EXPECT_GT(MeanOf(p, 0, 40, 160, 80).r, 0.95f);
    EXPECT_LT(MeanOf(p, 0, 0, 160, 10).Luma(), 0.01f);
    for (int i = 0; i < 4; ++i) runtime.Frame(0.02f);
    p = Render();  // 0.12 s: the second picture
    EXPECT_GT(MeanOf(p, 0, 40, 160, 80).g, 0.95f);

    auto& card = AddAsset<gloam::VideoClip>("Card");
    card.title = "THE END";
    card.titleSize = 200;  // pixels at 720 high: 33 on this screen
    card.duration = 3.0f;
    player.clip = &card;
    player.Stop();
    player.Play();
    p = Render();
    EXPECT_GT(BrightPixels(p, 20, 40, 140, 80), 30);
    EXPECT_EQ(BrightPixels(p, 0, 0, kWidth, 30), 0);

    // A player switched off leaves the scene visible.
    player.SetEnabled(false);
    EXPECT_GT(MeanOf(Render(), 74, 54, 86, 66).Luma(), 0.95f);

    // On a renderer of its own object, the video replaces that material's picture.
    gloam::MeshRenderer& tv = Shape("TV", Primitive::Quad, {-1.2f, 0, 4}, {1, 1, 1, 1}, "Unlit");
    auto& onTv = tv.Owner().AddComponent<gloam::VideoPlayer>();
    onTv.renderMode = gloam::VideoRenderMode::MaterialOverride;
    onTv.clip = &clip;
    p = Render();
    EXPECT_GT(MeanOf(p, 44, 56, 54, 64).r, 0.95f);
    EXPECT_LT(MeanOf(p, 44, 56, 54, 64).g, 0.05f);
    EXPECT_GT(MeanOf(p, 74, 54, 86, 66).Luma(), 0.95f);  // the rest of the scene shows
}

}  // namespace
}  // namespace render_test
