#include "engine/runtime/runtime.h"

#include <chrono>
#include <cstdlib>

#include "engine/animation/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/countdown_timer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/navigation.h"
#include "engine/physics/physics.h"
#include "engine/platform/ad_mediation_sdk.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/application.h"
#include "engine/platform/display.h"
#include "engine/platform/http.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/runtime/pilot.h"
#include "engine/render/debug_draw.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_system.h"

namespace gloam {

void ResetGameStatics() { TypeRegistry::Global().ResetStatics(); }

Runtime::Runtime(RuntimeOptions options) {
    ResetGameStatics();
    Random::Seed(options.seed);
    world_.Clock().fixedDeltaTime = options.fixedDeltaTime;
    escapeQuits_ = options.escapeQuits;
    // Before the first scene, so that what its characters decide while setting up is traced too.
    if (!options.tracePath.empty()) world_.Trace().WriteTo(options.tracePath.string());
    // Input first: systems are driven in the order they were added.
    input_ = &world_.AddSystem<InputSystem>(world_);
    content_ = &world_.AddSystem<Content>(world_, options.contentDir);
    world_.AddSystem<AnalyticsSdk>(options.eventsPath);
    world_.AddSystem<AnimationSystem>();
    world_.AddSystem<AudioSystem>(MakeAudioBackend(options.audioDevice));
    std::shared_ptr<GraphicsContext> graphics = options.graphics;
    world_.AddSystem<AdMediationSdk>();
    const std::filesystem::path screenshots = options.dataDir / "screenshots";
    const std::filesystem::path preferences =
        options.configDir.empty() ? std::filesystem::path() : options.configDir / PreferenceStore::kFileName;
    world_.AddSystem<RunEnvironment>(std::move(options));
    world_.AddSystem<Display>();
    world_.AddSystem<RenderEnvironment>(world_);
    world_.AddSystem<CountdownTimers>();
    world_.AddSystem<PreferenceStore>(preferences);
    world_.AddSystem<HttpClient>();
    app_ = &world_.AddSystem<AppServices>();
    // Set (even to nothing) to open links with another program; the tests set it empty, so links
    // are only recorded.
    if (const char* opener = std::getenv("GLOAM_LINK_OPENER")) app_->linkOpener = opener;
    world_.AddSystem<UiSystem>(world_);
    // Physics before navigation: the navigation mesh is built from the colliders at a scene load.
    auto& physics = world_.AddSystem<PhysicsSystem>(world_);
    // Pointer reports over colliders follow the main camera's own projection.
    physics.SetScreenRaySource([](Vec2 pointer) -> std::optional<Ray> {
        const Camera* camera = Camera::Main();
        if (!camera) return std::nullopt;
        return camera->ScreenPointToRay(pointer);
    });
    world_.AddSystem<NavigationSystem>(world_);
    // Collected in every run, so that tests see the shapes; drawn only where there is a renderer.
    world_.AddSystem<DebugDraw>(world_);
    // The GUI pass presents before the renderer, which paints its draw list.
    world_.AddSystem<GuiSystem>(world_);
    if (graphics) renderer_ = &world_.AddSystem<Renderer>(world_, std::move(graphics), screenshots);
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
    if (!world_.GetSystem<RunEnvironment>()->Options().bootHooks) return;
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

void Runtime::SetScript(InputScript script) {
    input_->SetScript(std::move(script.events));
    pilot_ = script.steps.empty() ? nullptr : std::make_unique<Pilot>(world_, *input_, std::move(script.steps));
}

namespace {

// Adds the wall time since the last lap to a phase of `FrameTimings`; with none it reads no clock.
class PhaseClock {
public:
    using Clock = std::chrono::steady_clock;
    PhaseClock(FrameTimings* timings, std::size_t systems) : timings_(timings) {
        if (!timings_) return;
        if (timings_->advance.size() < systems) timings_->advance.resize(systems, 0.0);
        mark_ = Clock::now();
    }
    ~PhaseClock() {
        if (timings_) ++timings_->frames;
    }
    void Lap(FrameTimings::Phase phase) { Take(phase); }
    void LapSystem(std::size_t system) {
        if (timings_) timings_->advance[system] += Take(FrameTimings::Advance);
    }

private:
    double Take(FrameTimings::Phase phase) {
        if (!timings_) return 0.0;
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - mark_).count();
        timings_->seconds[phase] += seconds;
        mark_ = now;
        return seconds;
    }
    FrameTimings* timings_;
    Clock::time_point mark_{};
};

}  // namespace

void Runtime::Frame(float unscaledDt) {
    const auto& systems = world_.Systems();
    PhaseClock phases(timings_, systems.size());
    // The steps see the world as the last frame left it and feed what this frame samples.
    if (pilot_) pilot_->Feed(unscaledDt);
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->SampleInput();
    phases.Lap(FrameTimings::Input);
    const int steps = world_.AdvanceTime(unscaledDt);
    phases.Lap(FrameTimings::Time);
    for (int i = 0; i < steps; ++i) world_.RunPhysicsStep();
    phases.Lap(FrameTimings::Physics);
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->DeliverPointer();
    phases.Lap(FrameTimings::Pointer);
    world_.RunStartAndFrame();
    phases.Lap(FrameTimings::Components);
    world_.RunScheduled();
    phases.Lap(FrameTimings::Scheduled);
    const TimeState& clock = world_.Clock();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        systems[i]->Advance(clock.deltaTime, clock.unscaledDeltaTime);
        phases.LapSystem(i);
    }
    for (std::size_t i = 0; i < systems.size(); ++i)
        if (drawing_ || systems[i].get() != renderer_) systems[i]->Present();
    phases.Lap(FrameTimings::Present);
    QuitOnUnhandledEscape();
    world_.RunDestruction();
    // Through LoadScene, so that a run whose first scene is a request still boots before it.
    if (world_.HasSceneRequest()) LoadScene(world_.TakeSceneRequest());
    phases.Lap(FrameTimings::Destruction);
}

int Runtime::RunFrames(int frames, float unscaledDt) {
    int ran = 0;
    while (ran < frames && !QuitRequested()) {
        Frame(unscaledDt);
        ++ran;
    }
    return ran;
}

const char* FrameTimings::PhaseName(std::size_t phase) {
    static constexpr const char* kNames[PhaseCount] = {"input",      "time",      "physics",
                                                       "pointer",    "components", "scheduled",
                                                       "advance",    "present",   "destruction"};
    return phase < PhaseCount ? kNames[phase] : "?";
}

void Runtime::QuitOnUnhandledEscape() {
    if (!escapeQuits_ || app_->QuitRequested()) return;
    if (!input_->KeyDown(Key::Escape) || input_->KeyReadThisFrame(Key::Escape)) return;
    Log::Info("Escape pressed and nothing in the scene reads it: quitting");
    app_->RequestQuit();
}

bool Runtime::QuitRequested() const { return app_->QuitRequested(); }

}  // namespace gloam
