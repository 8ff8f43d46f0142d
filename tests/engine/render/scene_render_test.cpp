// What the renderer must show: lit and unlit surfaces, each kind of light, ambient light, sky, fog,
// transparency, textures, the camera order and the quality levels. Pictures are 160 x 120 with the
// camera at the origin looking along +Z; a box at x = -1.2 or 1.2, 4 m ahead, covers about 25 pixels
// left or right of the centre.

#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/platform/display.h"
#include "tests/engine/render/render_test_support.h"

namespace render_test {
namespace {

using gloam::Color;
using gloam::LightType;
using gloam::Primitive;
using gloam::Vec3;

// The regions of the two boxes, (x0, y0, x1, y1).
constexpr int kLeft[4] = {42, 54, 56, 66};
constexpr int kRight[4] = {104, 54, 118, 66};

Mean LeftBox(const gloam::Picture& p) { return MeanOf(p, kLeft[0], kLeft[1], kLeft[2], kLeft[3]); }
Mean RightBox(const gloam::Picture& p) { return MeanOf(p, kRight[0], kRight[1], kRight[2], kRight[3]); }

TEST_F(RenderTest, ALitBoxShowsAndABoxNoLightReachesStaysDark) {
    Shape("Lit", Primitive::Cube, {-1.2f, 0, 4});
    Shape("Dark", Primitive::Cube, {1.2f, 0, 4});
    gloam::MeshRenderer& unlitBox = Shape("Unlit shader", Primitive::Cube, {0, 1.6f, 4}, {0.0f, 1.0f, 0.0f, 1.0f}, "Unlit");
    gloam::Light& lamp = AddLight("Lamp", LightType::Point, {-1.2f, 0, 2.5f});
    lamp.range = 2.0f;
    lamp.intensity = 1.5f;

    gloam::Picture p = Render();
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    EXPECT_GT(LeftBox(p).Luma(), 0.3f);
    EXPECT_LT(RightBox(p).Luma(), 0.02f);
    // The unlit shader shows its colour without any light; it sits above the centre.
    const Mean unlit = MeanOf(p, 74, 12, 86, 26);
    EXPECT_GT(unlit.g, 0.9f);
    EXPECT_LT(unlit.r, 0.05f);
    // The background is the black sky.
    EXPECT_LT(MeanOf(p, 0, 0, 20, 20).Luma(), 0.01f);
    // A disabled renderer draws nothing.
    unlitBox.SetEnabled(false);
    EXPECT_LT(MeanOf(Render(), 74, 12, 86, 26).g, 0.01f);

    // Switching the light off, or its intensity to zero, leaves the box dark.
    lamp.SetEnabled(false);
    EXPECT_LT(LeftBox(Render()).Luma(), 0.02f);
    lamp.SetEnabled(true);
    lamp.intensity = 0.0f;
    EXPECT_LT(LeftBox(Render()).Luma(), 0.02f);
}

TEST_F(RenderTest, ASpotLightBrightensOnlyItsCone) {
    // A floor seen from above; the spot shines straight down on its middle.
    camera->GetTransform().SetPosition({0, 6, 0});
    camera->GetTransform().SetLocalEulerAngles({90, 0, 0});
    Shape("Floor", Primitive::Plane, {0, 0, 0});
    gloam::Light& spot = AddLight("Spot", LightType::Spot, {0, 3, 0}, {90, 0, 0});
    spot.spotAngle = 30.0f;
    spot.range = 10.0f;
    spot.intensity = 2.0f;

    const gloam::Picture p = Render();
    // 3 m below a 30-degree cone lights a disc about 0.8 m across: the centre of the picture.
    EXPECT_GT(MeanOf(p, 76, 56, 84, 64).Luma(), 0.3f);
    EXPECT_LT(MeanOf(p, 10, 56, 30, 64).Luma(), 0.02f);
    EXPECT_LT(MeanOf(p, 76, 5, 84, 15).Luma(), 0.02f);

    // A point light in the same place lights the floor around as well.
    spot.type = LightType::Point;
    EXPECT_GT(MeanOf(Render(), 40, 56, 50, 64).Luma(), 0.05f);
}

TEST_F(RenderTest, ShadowsFallWhereALightAsksForThemAtHighQualityOnly) {
    // Seen from above: a floor, a slab hanging 1 m over its middle and a spot light over both.
    camera->GetTransform().SetPosition({0, 8, 0});
    camera->GetTransform().SetLocalEulerAngles({90, 0, 0});
    Shape("Floor", Primitive::Plane, {0, 0, 0});
    gloam::MeshRenderer& slab = Shape("Slab", Primitive::Cube, {0, 1, 0}, {0, 0, 0, 1}, "Unlit");
    slab.GetTransform().SetLocalScale({1.0f, 0.1f, 1.0f});
    gloam::Light& spot = AddLight("Spot", LightType::Spot, {0.5f, 3, 0}, {90, 0, 0});
    spot.spotAngle = 100.0f;
    spot.range = 10.0f;
    spot.intensity = 3.0f;
    // The light stands at x = 0.5, so the slab's shadow covers the floor from x = -1 to 0.5; the
    // floor at x = -0.8 (in it, beside the slab as the camera sees it) and at x = 2.2 (in the open)
    // are about as far from the light.
    const auto floorAt = [](const gloam::Picture& p, float metres) {
        const int x = 80 + static_cast<int>(metres / (8.0f * 0.57735f) * 60.0f);
        return MeanOf(p, x - 2, 58, x + 3, 63).Luma();
    };

    gloam::Picture p = Render();
    const float open = floorAt(p, 2.2f);
    EXPECT_GT(open, 0.1f);
    EXPECT_GT(floorAt(p, -0.8f), open * 0.5f);  // no shadows: the light does not ask for them

    spot.shadows = true;
    p = Render();
    EXPECT_LT(floorAt(p, -0.8f), open * 0.2f);
    EXPECT_GT(floorAt(p, 2.2f), open * 0.8f);

    // The map is kept while nothing the light sees moves, and drawn again when something does.
    EXPECT_LT(floorAt(Render(), -0.8f), open * 0.2f);
    slab.GetTransform().SetPosition({6, 1, 0});
    EXPECT_GT(floorAt(Render(), -0.8f), open * 0.5f);
    slab.GetTransform().SetPosition({0, 1, 0});
    EXPECT_LT(floorAt(Render(), -0.8f), open * 0.2f);

    // "Simple" and below draw none.
    gloam::QualitySettings::SetQualityLevel(2);
    EXPECT_GT(floorAt(Render(), -0.8f), open * 0.5f);
}

TEST_F(RenderTest, ADirectionalLightShinesAlongItsForwardAxis) {
    Shape("Box", Primitive::Cube, {0, 0, 4});
    // Shining along +Z, from behind the camera, it lights the face the camera sees; turned round,
    // it lights only the back, wherever the light object stands.
    gloam::Light& sun = AddLight("Sun", LightType::Directional, {0, 10, 100});
    EXPECT_GT(MeanOf(Render(), 74, 54, 86, 66).Luma(), 0.5f);
    sun.GetTransform().SetLocalEulerAngles({0, 180, 0});
    EXPECT_LT(MeanOf(Render(), 74, 54, 86, 66).Luma(), 0.02f);
}

TEST_F(RenderTest, AmbientLightSkyAndFogChangeThePicture) {
    Shape("Box", Primitive::Cube, {0, 0, 4});
    const auto box = [](const gloam::Picture& p) { return MeanOf(p, 74, 54, 86, 66); };

    gloam::RenderSettings::SetAmbientLight(Color{1.0f, 0.0f, 0.0f, 1.0f});
    gloam::Picture p = Render();
    EXPECT_GT(box(p).r, 0.9f);
    EXPECT_LT(box(p).g, 0.05f);
    // The night-vision look: another ambient colour at run time.
    gloam::RenderSettings::SetAmbientLight(Color{0.0f, 0.6f, 0.0f, 1.0f});
    p = Render();
    EXPECT_LT(box(p).r, 0.05f);
    EXPECT_NEAR(box(p).g, 0.6f, 0.05f);

    gloam::SkyMaterial& sky = AddAsset<gloam::SkyMaterial>("TestSky");
    sky.kind = gloam::SkyKind::Color;
    sky.color = Color{0.0f, 0.0f, 1.0f, 1.0f};
    gloam::RenderSettings::SetSkybox(&sky);
    p = Render();
    EXPECT_GT(MeanOf(p, 0, 0, 20, 20).b, 0.95f);

    sky.kind = gloam::SkyKind::Gradient;
    sky.topColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    sky.horizonColor = Color{0.5f, 0.5f, 0.5f, 1.0f};
    sky.bottomColor = Color{0.0f, 0.0f, 0.0f, 1.0f};
    p = Render();
    EXPECT_GT(MeanOf(p, 0, 0, 160, 4).Luma(), MeanOf(p, 0, 116, 160, 120).Luma() + 0.3f);

    // A cube map shows the face the camera looks at.
    const auto face = [&](const char* name, Color c) {
        auto& t = AddAsset<gloam::Texture>(name);
        t.Fill(2, 2, c);
        return gloam::Ref<gloam::Texture>(t);
    };
    sky.kind = gloam::SkyKind::CubeMap;
    sky.right = face("Right", {1, 0, 0, 1});
    sky.left = face("Left", {0, 1, 0, 1});
    sky.up = face("Up", {0, 0, 1, 1});
    sky.down = face("Down", {1, 1, 0, 1});
    sky.front = face("Front", {1, 1, 1, 1});
    sky.back = face("Back", {1, 0, 1, 1});
    EXPECT_GT(MeanOf(Render(), 0, 0, 20, 20).Luma(), 0.95f);
    camera->GetTransform().SetLocalEulerAngles({0, 90, 0});
    p = Render();
    EXPECT_GT(MeanOf(p, 0, 0, 20, 20).r, 0.95f);
    EXPECT_LT(MeanOf(p, 0, 0, 20, 20).g, 0.05f);
    camera->GetTransform().SetLocalEulerAngles({0, 0, 0});

    // Thick fog turns the box into the fog's colour.
    environment->fog = true;
    environment->fogMode = gloam::FogMode::Exponential;
    environment->fogDensity = 5.0f;
    environment->fogColor = Color{1.0f, 1.0f, 0.0f, 1.0f};
    p = Render();
    EXPECT_GT(box(p).r, 0.95f);
    EXPECT_GT(box(p).g, 0.95f);
    EXPECT_LT(box(p).b, 0.05f);
}

TEST_F(RenderTest, MaterialsTextureAndTransparency) {
    gloam::Texture& green = AddAsset<gloam::Texture>("Green");
    green.Fill(4, 4, Color{0.0f, 1.0f, 0.0f, 1.0f});
    gloam::MeshRenderer& textured = Shape("Textured", Primitive::Cube, {-1.2f, 0, 4}, {1, 1, 1, 1}, "Unlit");
    textured.material.mainTexture = &green;
    // A red box behind a half-clear white quad, and an emissive box in the dark.
    Shape("Red", Primitive::Cube, {1.2f, 0, 4}, {1, 0, 0, 1}, "Unlit");
    gloam::MeshRenderer& glass = Shape("Glass", Primitive::Quad, {1.2f, 0, 3}, {1, 1, 1, 0.5f}, "Transparent/Diffuse");
    glass.GetTransform().SetLocalScale({2, 2, 2});
    gloam::MeshRenderer& glowing = Shape("Glowing", Primitive::Sphere, {0, -1.6f, 4}, {0, 0, 0, 1});
    glowing.material.emission = Color{0.0f, 0.0f, 1.0f, 1.0f};
    environment->ambientLight = Color{1, 1, 1, 1};

    gloam::Picture p = Render();
    EXPECT_GT(LeftBox(p).g, 0.9f);
    EXPECT_LT(LeftBox(p).r, 0.05f);
    const Mean behindGlass = RightBox(p);
    EXPECT_GT(behindGlass.r, 0.9f);
    EXPECT_NEAR(behindGlass.g, 0.5f, 0.1f);
    EXPECT_GT(MeanOf(p, 77, 98, 83, 105).b, 0.9f);

    // A new picture in the texture is uploaded again.
    green.Fill(4, 4, Color{1.0f, 0.0f, 1.0f, 1.0f});
    p = Render();
    EXPECT_GT(LeftBox(p).r, 0.9f);
    EXPECT_LT(LeftBox(p).g, 0.05f);

    // A shader of no known name draws lit and says so once, naming the object and the field.
    textured.material.shader = "Legacy/Bumped";
    Render();
    Render();
    int reports = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("\"Textured\": MeshRenderer.material.shader: no shader \"Legacy/Bumped\"") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(RenderTest, ASeeThroughSurfaceIsLitAsAnOpaqueOneIs) {
    gloam::Texture& grey = AddAsset<gloam::Texture>("Grey");
    grey.Fill(4, 4, Color{0.8f, 0.8f, 0.8f, 1.0f});
    // Two world-tiled boxes, one see-through, each with a dim lamp in front of it.
    for (const bool seeThrough : {false, true}) {
        const float x = seeThrough ? 1.2f : -1.2f;
        gloam::MeshRenderer& box = Shape(seeThrough ? "Glass" : "Stone", Primitive::Cube, {x, 0, 4}, {1, 1, 1, 1},
                                         seeThrough ? "Transparent/Diffuse" : "Standard");
        box.material.mainTexture = &grey;
        box.material.worldTiling = 1.0f;
        box.GetTransform().SetLocalScale({1.0f, 1.0f, 0.02f});
        gloam::Light& lamp = AddLight(seeThrough ? "Right Lamp" : "Left Lamp", LightType::Point, {x, 0, 2.5f});
        lamp.range = 3.0f;
        lamp.intensity = 0.3f;
    }
    environment->ambientLight = Color{0, 0, 0, 1};
    environment->fog = true;
    environment->fogDensity = 0.05f;
    const gloam::Picture p = Render();
    EXPECT_GT(LeftBox(p).Luma(), 0.02f);
    EXPECT_NEAR(RightBox(p).Luma(), LeftBox(p).Luma(), 0.02f);
}

TEST_F(RenderTest, SlimeOnAWallIsLitFromItsOwnSide) {
    gloam::Texture& moss = AddAsset<gloam::Texture>("Moss");
    moss.Fill(4, 4, Color{0.2f, 0.25f, 0.2f, 0.8f});
    // A wall across the view 4 m ahead, a thin panel half sunk into its face, a lamp behind the wall.
    gloam::MeshRenderer& wall = Shape("Wall", Primitive::Cube, {0, 0, 4.5f}, {0.5f, 0.5f, 0.5f, 1});
    wall.GetTransform().SetLocalScale({6, 4, 1});
    gloam::MeshRenderer& slime = Shape("Slime", Primitive::Cube, {-1.2f, 0, 4.0f}, {1, 1, 1, 1}, "Transparent/Diffuse");
    slime.GetTransform().SetLocalScale({1.2f, 1.2f, 0.02f});
    slime.material.mainTexture = &moss;
    slime.material.worldTiling = 3.0f;
    gloam::Light& behind = AddLight("Behind", LightType::Point, {-1.2f, 0, 6});
    behind.range = 10.0f;
    behind.intensity = 3.0f;
    environment->ambientLight = Color{0.02f, 0.02f, 0.02f, 1};
    environment->fog = true;
    environment->fogDensity = 0.07f;
    const gloam::Picture p = Render();
    EXPECT_LT(LeftBox(p).Luma(), 0.05f);
}

// The dark-to-bright steps along the picture's middle row.
int StepsAlongMiddleRow(const gloam::Picture& p) {
    int steps = 0;
    bool bright = BrightPixels(p, 0, kHeight / 2, 1, kHeight / 2 + 1) > 0;
    for (int x = 1; x < kWidth; ++x) {
        const bool now = BrightPixels(p, x, kHeight / 2, x + 1, kHeight / 2 + 1) > 0;
        steps += now != bright ? 1 : 0;
        bright = now;
    }
    return steps;
}

TEST_F(RenderTest, WorldTilingRepeatsATexturePerMetreAcrossBoxesOfAnySize) {
    // A picture dark on its left half and bright on its right, wide enough that filtering blurs
    // only a sliver at each step.
    const auto file = std::filesystem::path(::testing::TempDir()) / "gloam-render-stripes.png";
    std::vector<unsigned char> pixels;
    for (int x = 0; x < 16; ++x)
        for (int c = 0; c < 4; ++c) pixels.push_back(x < 8 && c < 3 ? 0 : 255);
    ASSERT_NE(stbi_write_png(file.c_str(), 16, 1, 4, pixels.data(), 64), 0);
    auto& stripes = AddAsset<gloam::Texture>("Stripes");
    stripes.LoadFile(file, "Stripes");
    // A wall 8 m wide filling the view, 5 m ahead.
    gloam::MeshRenderer& wall = Shape("Wall", Primitive::Cube, {0, 0, 5}, {1, 1, 1, 1}, "Unlit");
    wall.GetTransform().SetLocalScale({8, 4, 0.2f});
    wall.material.mainTexture = &stripes;

    // The mesh's UVs stretch the picture once across the face; a tiling of 2 m repeats it per 2 m.
    EXPECT_EQ(StepsAlongMiddleRow(Render()), 1);
    wall.material.worldTiling = 2.0f;
    const gloam::Picture whole = Render();
    const int steps = StepsAlongMiddleRow(whole);
    EXPECT_GE(steps, 6);
    EXPECT_LE(steps, 9);

    // Split into two boxes of different widths, the wall shows the same pattern.
    wall.GetTransform().SetLocalScale({3, 4, 0.2f});
    wall.GetTransform().SetPosition({-2.5f, 0, 5});
    gloam::MeshRenderer& rest = Shape("Rest", Primitive::Cube, {1.5f, 0, 5}, {1, 1, 1, 1}, "Unlit");
    rest.GetTransform().SetLocalScale({5, 4, 0.2f});
    rest.material = wall.material;
    const gloam::Picture split = Render();
    int differing = 0;
    for (int x = 0; x < kWidth; ++x)
        differing += std::abs(int(whole.At(x, kHeight / 2)[0]) - int(split.At(x, kHeight / 2)[0])) > 24 ? 1 : 0;
    EXPECT_LE(differing, 2);
}

TEST_F(RenderTest, TheMainCameraDrawsLastAndTheFieldOfViewSetsTheZoom) {
    gloam::Camera& main = *camera->GetComponent<gloam::Camera>();
    main.clearFlags = gloam::CameraClear::SolidColor;
    main.backgroundColor = Color{1, 0, 0, 1};
    gloam::SceneObject& other = world.CreateObject("Side Camera");
    gloam::Camera& side = other.AddComponent<gloam::Camera>();
    side.clearFlags = gloam::CameraClear::SolidColor;
    side.backgroundColor = Color{0, 0, 1, 1};
    side.depth = 10.0f;  // higher depth, still under the main camera
    EXPECT_GT(MeanOf(Render(), 0, 0, 160, 120).r, 0.95f);

    camera->SetActive(false);
    EXPECT_GT(MeanOf(Render(), 0, 0, 160, 120).b, 0.95f);
    camera->SetActive(true);
    other.SetActive(false);

    Shape("Box", Primitive::Cube, {0, 0, 4}, {1, 1, 1, 1}, "Unlit");
    main.fieldOfView = 60.0f;
    const int wide = BrightPixels(Render(), 0, 0, kWidth, kHeight);
    main.fieldOfView = 20.0f;
    const int narrow = BrightPixels(Render(), 0, 0, kWidth, kHeight);
    // A third of the angle shows the box about three times as tall and wide.
    EXPECT_GT(narrow, wide * 6);
}

TEST_F(RenderTest, LowQualityDrawsFewerLights) {
    Shape("Left", Primitive::Cube, {-1.2f, 0, 4});
    Shape("Right", Primitive::Cube, {1.2f, 0, 4});
    // Two lamps by the left box, the weakest by the right one.
    const auto lamp = [&](const char* name, Vec3 at, float intensity) {
        gloam::Light& l = AddLight(name, LightType::Point, at);
        l.range = 2.0f;
        l.intensity = intensity;
    };
    lamp("Strong", {-1.2f, 0, 2.5f}, 3.0f);
    lamp("Medium", {-1.2f, 1.0f, 2.5f}, 2.0f);
    lamp("Weak", {1.2f, 0, 2.5f}, 1.0f);

    gloam::Picture p = Render();
    const float bothLamps = LeftBox(p).Luma();
    EXPECT_GT(bothLamps, 0.3f);
    EXPECT_GT(RightBox(p).Luma(), 0.2f);
    // At "Fastest" two lights are drawn, the strongest, and the frame keeps the screen's size.
    gloam::QualitySettings::SetQualityLevel(0);
    p = Render();
    EXPECT_EQ(p.width, kWidth);
    EXPECT_NEAR(LeftBox(p).Luma(), bothLamps, 0.05f);
    EXPECT_LT(RightBox(p).Luma(), 0.02f);
}

TEST_F(RenderTest, TheFrameStaysOpaqueUnderSeeThroughSurfacesAndPicturesWithAlpha) {
    gloam::Texture& holes = AddAsset<gloam::Texture>("Holes");
    holes.Fill(4, 4, Color{0.6f, 0.6f, 0.6f, 0.3f});
    gloam::MeshRenderer& grate = Shape("Grate", Primitive::Cube, {-1.2f, 0, 4});
    grate.material.mainTexture = &holes;
    Shape("Glass", Primitive::Quad, {1.2f, 0, 3}, {1, 1, 1, 0.4f}, "Transparent/Diffuse");
    AddLight("Lamp", LightType::Point, {0, 0, 2});
    environment->ambientLight = Color{0.3f, 0.3f, 0.3f, 1};
    // Drawn straight into the frame (the top level) and through the scaled-up scene (the lowest).
    for (const int level : {5, 0}) {
        gloam::QualitySettings::SetQualityLevel(level);
        const gloam::Picture p = Render();
        int seeThrough = 0;
        for (std::size_t i = 3; i < p.pixels.size(); i += 4) seeThrough += p.pixels[i] != 255 ? 1 : 0;
        EXPECT_EQ(seeThrough, 0) << "level " << level;
    }
}

}  // namespace
}  // namespace render_test
