#pragma once

// Offscreen pictures of small scenes built in the test, and measures of what a region shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_context.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

namespace render_test {

inline constexpr int kWidth = 160;
inline constexpr int kHeight = 120;

// The mean colour (0..1) of the pixels in [x0, x1) x [y0, y1), from the top left.
struct Mean {
    float r = 0, g = 0, b = 0;
    float Luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

inline Mean MeanOf(const gloam::Picture& p, int x0, int y0, int x1, int y1) {
    Mean m;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* px = p.At(x, y);
            m.r += px[0] / 255.0f;
            m.g += px[1] / 255.0f;
            m.b += px[2] / 255.0f;
            ++n;
        }
    if (n > 0) {
        m.r /= static_cast<float>(n);
        m.g /= static_cast<float>(n);
        m.b /= static_cast<float>(n);
    }
    return m;
}

// Pixels in the region brighter than `threshold` (luma, 0..1).
inline int BrightPixels(const gloam::Picture& p, int x0, int y0, int x1, int y1, float threshold = 0.5f) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* px = p.At(x, y);
            if ((0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2]) / 255.0f > threshold) ++n;
        }
    return n;
}

// The offscreen context these tests draw into: EGL's surfaceless platform, or, only where that is
// missing and a display exists (Xvfb), a window. Failing to get either fails the test.
inline std::shared_ptr<gloam::GraphicsContext> OffscreenOrFail(int width, int height, std::string& error) {
    try {
        return gloam::GraphicsContext::CreateOffscreen(width, height);
    } catch (const gloam::GraphicsError& e) {
        error = e.what();
    }
    if (gloam::GraphicsContext::DisplayAvailable()) {
        try {
            return gloam::GraphicsContext::CreateWindow("gloam tests", width, height);
        } catch (const gloam::GraphicsError& e) {
            error += std::string("; no window either: ") + e.what();
        }
    }
    return nullptr;
}

inline gloam::RuntimeOptions RenderOptions(int width, int height) {
    gloam::RuntimeOptions options;
    options.contentDir = std::filesystem::path(::testing::TempDir()) / "gloam-render-tests-content";
    std::filesystem::create_directories(options.contentDir);
    options.dataDir = std::filesystem::path(::testing::TempDir()) / "gloam-render-tests-data";
    std::string error;
    options.graphics = OffscreenOrFail(width, height, error);
    if (!options.graphics) ADD_FAILURE() << "offscreen OpenGL is not available: " << error;
    return options;
}

// A runtime that draws: a camera at the origin looking along +Z, no ambient light, a black sky.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() : runtime(RenderOptions(kWidth, kHeight)), world(runtime.GetWorld()) {
        renderer = world.GetSystem<gloam::Renderer>();
        environment = world.GetSystem<gloam::RenderEnvironment>();
        environment->ambientLight = gloam::Color{0, 0, 0, 1};
        camera = &world.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<gloam::Camera>();
    }

    void SetUp() override { ASSERT_NE(renderer, nullptr) << "no renderer: offscreen OpenGL is not available"; }

    gloam::MeshRenderer& Shape(const std::string& name, gloam::Primitive mesh, gloam::Vec3 position,
                               gloam::Color color = {1, 1, 1, 1}, const std::string& shader = "Standard") {
        gloam::SceneObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        auto& r = o.AddComponent<gloam::MeshRenderer>();
        r.mesh = mesh;
        r.material.color = color;
        r.material.shader = shader;
        return r;
    }

    // A data asset of the world, made empty, for a test to fill.
    template <class T>
    T& AddAsset(const std::string& name) {
        return static_cast<T&>(world.AddAsset(name, std::make_unique<T>(), gloam::TypeInfoOf<T>()));
    }

    gloam::Light& AddLight(const std::string& name, gloam::LightType type, gloam::Vec3 position, gloam::Vec3 eulerDegrees = {}) {
        gloam::SceneObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalEulerAngles(eulerDegrees);
        auto& l = o.AddComponent<gloam::Light>();
        l.type = type;
        return l;
    }

    gloam::Picture Render() {
        runtime.Frame(0.02f);
        return renderer->ReadFrame();
    }

    gloam::LogCapture log;
    gloam::Runtime runtime;
    gloam::World& world;
    gloam::Renderer* renderer = nullptr;
    gloam::RenderEnvironment* environment = nullptr;
    gloam::SceneObject* camera = nullptr;
};

}  // namespace render_test
