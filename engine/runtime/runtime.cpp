#include "engine/runtime/runtime.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/display.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/ui/gui.h"

namespace gloam {

void ResetGameStatics() { TypeRegistry::Global().ResetStatics(); }

Runtime::Runtime(RuntimeOptions options) {
    ResetGameStatics();
    Random::Seed(options.seed);
    world_.Clock().fixedDeltaTime = options.fixedDeltaTime;
    // Input first: systems are driven in the order they were added.
    input_ = &world_.AddSystem<InputSystem>(world_);
    content_ = &world_.AddSystem<Content>(world_, options.contentDir);
    std::shared_ptr<GraphicsContext> graphics = options.graphics;
    const std::filesystem::path screenshots = options.dataDir / "screenshots";
    world_.AddSystem<RunEnvironment>(std::move(options));
    world_.AddSystem<Display>();
    world_.AddSystem<RenderEnvironment>(world_);
    // The GUI pass presents before the renderer, which paints its draw list.
    world_.AddSystem<GuiSystem>(world_);
    if (graphics) world_.AddSystem<Renderer>(world_, std::move(graphics), screenshots);
    if (std::filesystem::exists(content_->Root() / "build.json")) {
        try {
            content_->LoadBuildList();
        } catch (const ContentError& e) {
            Log::Error(e.what());
        }
    }
}

Runtime::~Runtime() = default;

void Runtime::Boot() {
    if (booted_) return;
    booted_ = true;
    for (const auto& hook : TypeRegistry::Global().BootHooks()) {
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Error(std::string("boot: ") + e.what());
        }
    }
}

bool Runtime::LoadScene(const std::string& name) {
    Boot();
    return content_->LoadScene(name);
}

void Runtime::LoadSceneOrThrow(const std::string& name) {
    Boot();
    content_->LoadSceneOrThrow(name);
}

void Runtime::Frame(float unscaledDt) {
    const auto& systems = world_.Systems();
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->SampleInput();
    const int steps = world_.AdvanceTime(unscaledDt);
    for (int i = 0; i < steps; ++i) world_.RunPhysicsStep();
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->DeliverPointer();
    world_.RunStartAndFrame();
    world_.RunScheduled();
    const TimeState& clock = world_.Clock();
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->Advance(clock.deltaTime, clock.unscaledDeltaTime);
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->Present();
    world_.RunDestruction();
    // Through LoadScene, so that a run whose first scene is a request still boots before it.
    if (world_.HasSceneRequest()) LoadScene(world_.TakeSceneRequest());
}

void Runtime::RunFrames(int frames, float unscaledDt) {
    for (int i = 0; i < frames; ++i) Frame(unscaledDt);
}

}  // namespace gloam
