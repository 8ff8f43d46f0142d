// The widgets' share of a frame: a menu-sized canvas and a crowded one, with the pointer moving
// over them every frame, so that routing, hover changes and the draw list are all paid for.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/runtime/runtime.h"
#include "engine/ui/widgets.h"

namespace {

using namespace gloam;

RuntimeOptions UiBenchContent() {
    RuntimeOptions options;
    options.contentDir = std::filesystem::temp_directory_path() / "gloam-bench-empty";
    return options;
}

// A grid of buttons with a label each, 40 x 20 canvas units apiece.
void BuildGrid(World& world, int count) {
    SceneObject& root = world.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    for (int i = 0; i < count; ++i) {
        SceneObject& b = world.CreateObject("Button", &root.GetTransform());
        auto& r = b.AddComponent<RectTransform>();
        r.anchorMin = r.anchorMax = r.pivot = Vec2{0.0f};
        r.anchoredPosition = {static_cast<float>((i % 32) * 40), static_cast<float>((i / 32) * 20)};
        r.sizeDelta = {38.0f, 18.0f};
        b.AddComponent<Image>();
        b.AddComponent<Button>();
        SceneObject& label = world.CreateObject("Label", &b.GetTransform());
        auto& lr = label.AddComponent<RectTransform>();
        lr.anchorMin = {0.0f, 0.0f};
        lr.anchorMax = {1.0f, 1.0f};
        lr.sizeDelta = {0.0f, 0.0f};
        auto& text = label.AddComponent<Text>();
        text.text = "Entry";
        text.raycastTarget = false;
    }
}

void BM_UiFrame(benchmark::State& state) {
    Runtime runtime(UiBenchContent());
    BuildGrid(runtime.GetWorld(), static_cast<int>(state.range(0)));
    runtime.Frame(0.02f);
    float x = 0.0f;
    for (auto _ : state) {
        x = x >= 1270.0f ? 0.0f : x + 7.0f;
        runtime.GetInput().FeedPointerMove({x, 15.0f});
        runtime.Frame(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiFrame)->Arg(16)->Arg(512);

}  // namespace
