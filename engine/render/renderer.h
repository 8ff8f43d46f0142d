#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/graphics_context.h"

namespace gloam {

// What a graphics quality level (0 Fastest .. 5 Fantastic) draws.
struct QualityProfile {
    int maxLights;          ///< lights drawn per frame, the strongest near the eye first
    float resolutionScale;  ///< the scene is drawn at this fraction of the screen and scaled up
    bool shadows;           ///< one light with `shadows` on casts them
    int shadowTaps;         ///< lookups of the shadow map per pixel: 1, 4 or 9 (each compares four texels)
    int effectRings;        ///< rings of lookups of blur and depth of field; 0: no image effects
    bool depthPrepass;      ///< the opaque surfaces' depth first, so that each pixel is shaded once
};
const QualityProfile& QualityProfileOf(int level);

// The passes of a frame, in the order they are drawn (the sky and the clear count as opaque).
enum class RenderPass : std::size_t { Shadow, Opaque, Transparent, Effects, Gui, Count };
const char* RenderPassName(RenderPass pass);

// Wall time of the frames drawn while a renderer holds it (Renderer::SetPassTimes), for benchmarks.
// Every frame ends with glFinish, so that a frame's GL work is counted in it. With `perPass` each pass
// ends with one too and is timed alone; the passes then no longer overlap, so the frame's sum is a
// little above the time of a frame drawn without.
struct RenderPassTimes {
    bool perPass = false;
    std::array<double, static_cast<std::size_t>(RenderPass::Count)> seconds{};  ///< per pass, with perPass
    double total = 0.0;                                                           ///< seconds over all frames
    std::int64_t frames = 0;

    double Seconds(RenderPass pass) const { return seconds[static_cast<std::size_t>(pass)]; }
};

// A finished frame: RGBA, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // The pixel at (x, y) from the top left.
    const std::uint8_t* At(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4]; }
};

// Writes `picture` as a PNG into an existing folder; throws GraphicsError naming the file when it cannot.
void WritePng(const Picture& picture, const std::filesystem::path& file);

// Draws the world with OpenGL at frame step 8, after the GUI pass: every live camera's view, the
// full-screen effects of the camera drawn last, full-screen videos, then the GUI draw list on top.
// At step 1 it follows the game's resolution request and reports the screen size to the Display.
// F12 writes a screenshot into `screenshotFolder` (made when missing). Once per scene load, a frame
// drawn with no live camera is reported with a warning naming the scene. Added only when a GL
// context exists.
class Renderer : public EngineSystem {
public:
    Renderer(World& world, std::shared_ptr<GraphicsContext> context, std::filesystem::path screenshotFolder);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SampleInput() override;
    void Present() override;
    void SceneLoaded() override;

    GraphicsContext& Context() { return *context_; }
    // The last frame presented (empty before the first).
    Picture ReadFrame();
    std::uint64_t FramesDrawn() const { return framesDrawn_; }
    // Times the frames drawn from now on into `times` (nullptr: stop; nothing waits then).
    void SetPassTimes(RenderPassTimes* times);

    // Called with the file of each F12 screenshot once it is written, so the runner can say where.
    std::function<void(const std::filesystem::path&)> onScreenshot;

    class Impl;

private:
    void WriteScreenshot();

    World& world_;
    std::shared_ptr<GraphicsContext> context_;
    std::filesystem::path screenshotFolder_;
    std::unique_ptr<Impl> impl_;
    std::uint64_t framesDrawn_ = 0;
    bool warnedNoCamera_ = false;
};

}  // namespace gloam
