// Offscreen frames of the renderer with Mesa's software OpenGL: a lit scene of many boxes, and a
// GUI pass of many labels (the text path). Skipped where no offscreen OpenGL exists.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_context.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen_label.h"
#include "engine/runtime/runtime.h"

namespace {

using namespace gloam;

// Returns null, with the state already marked as skipped, when no offscreen context can be made,
// so a caller has to test the result before touching the world.
std::unique_ptr<Runtime> OffscreenRuntime(benchmark::State& state, int width, int height) {
    RuntimeOptions options;
    options.contentDir = std::filesystem::temp_directory_path() / "gloam-bench-empty";
    try {
        options.graphics = GraphicsContext::CreateOffscreen(width, height);
    } catch (const GraphicsError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    auto runtime = std::make_unique<Runtime>(options);
    SceneObject& eye = runtime->GetWorld().CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({0, 5, -12});
    eye.GetTransform().SetLocalEulerAngles({20, 0, 0});
    return runtime;
}

void BM_RenderLitBoxes(benchmark::State& state) {
    auto runtime = OffscreenRuntime(state, 320, 180);
    if (!runtime) return;
    World& world = runtime->GetWorld();
    const int boxes = static_cast<int>(state.range(0));
    for (int i = 0; i < boxes; ++i) {
        SceneObject& o = world.CreateObject("Box");
        // Rows of ten along x from -5 to 4, each new row one unit further in z: box 23 stands at x
        // -2, z 2.
        o.GetTransform().SetPosition({static_cast<float>(i % 10) - 5.0f, 0.5f, static_cast<float>(i / 10)});
        o.AddComponent<MeshRenderer>();
    }
    for (int i = 0; i < 4; ++i) {
        SceneObject& o = world.CreateObject("Lamp");
        // The four lamps hang at x -4.5, -1.5, 1.5 and 4.5, and the 90 degree pitch below turns
        // them straight down onto the boxes.
        o.GetTransform().SetPosition({static_cast<float>(i) * 3.0f - 4.5f, 3.0f, 4.0f});
        o.GetTransform().SetLocalEulerAngles({90, 0, 0});
        Light& l = o.AddComponent<Light>();
        l.type = LightType::Spot;
        l.spotAngle = 60.0f;
        l.shadows = i == 0;
    }
    // One frame runs before the timed loop, so that work done only on the first draw stays out of
    // the figure.
    runtime->Frame(0.02f);
    for (auto _ : state) runtime->Frame(0.02f);
    // Counting boxes as items gives a rate per box, which can be compared between the runs of 10
    // and 200.
    state.SetItemsProcessed(state.iterations() * boxes);
}
BENCHMARK(BM_RenderLitBoxes)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_RenderGuiLabels(benchmark::State& state) {
    auto runtime = OffscreenRuntime(state, 640, 360);
    if (!runtime) return;
    const int labels = static_cast<int>(state.range(0));
    for (int i = 0; i < labels; ++i) {
        auto& label = runtime->GetWorld().CreateObject("Label").AddComponent<ScreenLabel>();
        // The index makes every label's string different, so no two labels ask for the same text.
        label.text = "Label " + std::to_string(i) + ": the quick brown fox";
        // Columns of 20 labels, 18 units apart, the next column 200 to the right: label 45 sits at
        // x 400, y 90.
        label.y = static_cast<float>(i % 20) * 18.0f;
        label.x = static_cast<float>(i / 20) * 200.0f;
        label.style.fontSize = 14;
    }
    runtime->Frame(0.02f);
    for (auto _ : state) runtime->Frame(0.02f);
    state.SetItemsProcessed(state.iterations() * labels);
}
BENCHMARK(BM_RenderGuiLabels)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
