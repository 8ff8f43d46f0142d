#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/assets/content.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/runtime/frame_timings.h"
#include "engine/runtime/input_script.h"

namespace gloam {

class AppServices;
class GraphicsContext;
class Pilot;

struct RuntimeOptions {
    std::filesystem::path contentDir;
    std::filesystem::path configDir;   ///< where preferences are kept
    std::filesystem::path dataDir;     ///< where saved data is kept
    std::filesystem::path eventsPath;  ///< analytics events as JSON lines; empty for none
    std::filesystem::path tracePath;   ///< the world's trace as JSON lines; empty for none
    std::uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
    bool bootHooks = true;  ///< false: no start-up hooks, for engine tests whose content is not the game's
    // Play sounds on the sound device (OpenAL) when one opens; otherwise, and always in tests and
    // headless runs, sounds keep their state without a device.
    bool audioDevice = false;
    // Quit at the end of a frame in which Escape was pressed and no component read it (the windowed
    // runner: a pause menu that listens for Escape keeps it; without one, Escape closes the game).
    bool escapeQuits = false;
    // A window or an offscreen target to draw into; without one the run draws nothing and needs no GL.
    std::shared_ptr<GraphicsContext> graphics;
};

// The folders and sinks of this run, for the platform parts that store or report things.
class RunEnvironment : public EngineSystem {
public:
    explicit RunEnvironment(RuntimeOptions options) : options_(std::move(options)) {}
    const RuntimeOptions& Options() const { return options_; }

private:
    RuntimeOptions options_;
};

// The frame loop: one world with its content and input, stepped one frame at a time in the engine's
// frame order. The windowed and headless runners, the tests and the benchmarks all drive this.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();

    World& GetWorld() { return world_; }
    Content& GetContent() { return *content_; }
    InputSystem& GetInput() { return *input_; }
    // Plays a scripted-input file: its timed events through the input system, its steps through a
    // pilot that feeds the input before each frame samples it. Replaces any script set before.
    void SetScript(InputScript script);
    // The pilot of the script's steps; nullptr when the script has none.
    const Pilot* GetPilot() const { return pilot_.get(); }

    // Runs the boot hooks (the game's service holder) once, before the first scene.
    void Boot();
    // Loads a scene at once (booting first if needed); false, with the error logged, when it fails.
    bool LoadScene(const std::string& name);
    void LoadSceneOrThrow(const std::string& name);

    // One frame of `unscaledDt` real seconds:
    //  1 input, 2 time, 3 physics steps, 4 pointer, 5 start and frame, 6 delayed calls and routines,
    //  7 animation, audio and navigation, 8 GUI and rendering, 9 destruction and a requested scene load.
    void Frame(float unscaledDt);
    // Runs up to `frames` frames, stopping after the frame in which the game asked to quit; returns
    // the number of frames run.
    int RunFrames(int frames, float unscaledDt);
    bool QuitRequested() const;
    // While off, frames run without drawing: the renderer's step is left out and nothing else
    // changes, since the simulation (particles, videos, the GUI's layout) advances outside it. On
    // at start; a run without graphics draws nothing either way.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    // While set, each frame adds the wall time of its steps to `timings` (nullptr turns it off).
    void SetFrameTimings(FrameTimings* timings) { timings_ = timings; }

private:
    void QuitOnUnhandledEscape();

    World world_;
    Content* content_;
    InputSystem* input_;
    AppServices* app_;
    std::unique_ptr<Pilot> pilot_;
    EngineSystem* renderer_ = nullptr;
    bool drawing_ = true;
    bool booted_ = false;
    bool escapeQuits_ = false;
    FrameTimings* timings_ = nullptr;
};

// Resets every static field that game code registered; every runtime calls it when it starts.
void ResetGameStatics();

}  // namespace gloam
