#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/input/input.h"

namespace gloam {

// The GL context could not be made: no display, no driver, no OpenGL 3.3.
class GraphicsError : public std::runtime_error {
public:
    explicit GraphicsError(const std::string& what) : std::runtime_error(what) {}
};

// Where the renderer draws: a window on the desktop, or an offscreen picture with no display at all
// (EGL's surfaceless platform, Mesa's software OpenGL). Both give an OpenGL 3.3 core context.
class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;

    // An SDL window, resizable, `width` x `height` (full screen on request). Throws GraphicsError.
    static std::shared_ptr<GraphicsContext> CreateWindow(const std::string& title, int width, int height,
                                                         bool fullScreen = false);
    // An offscreen target of `width` x `height`. Throws GraphicsError naming what failed.
    static std::shared_ptr<GraphicsContext> CreateOffscreen(int width, int height);
    // Whether a desktop session is there to open a window on (DISPLAY or WAYLAND_DISPLAY is set).
    static bool DisplayAvailable();

    // Whether `rendererName` (GL_RENDERER) is one of Mesa's software rasterisers, which draw on the
    // CPU: llvmpipe, softpipe or the classic "Software Rasterizer".
    static bool IsSoftwareRenderer(std::string_view rendererName);

    virtual bool IsWindow() const = 0;
    virtual void MakeCurrent() = 0;
    // The driver's name for what draws (GL_RENDERER), e.g. "llvmpipe (LLVM 15.0.6, 256 bits)";
    // makes this context current to ask.
    std::string RendererName();
    // The size of the screen the game sees, in pixels: a window's drawable size, or the size asked
    // for in full screen; the offscreen target's size.
    virtual void ScreenSize(int& width, int& height) const = 0;
    // Shows a finished frame held in framebuffer `fbo` (`width` x `height`): a window scales it to
    // fit its drawable, keeping its shape, and swaps; offscreen it stays where it is.
    virtual void PresentFrame(unsigned int /*fbo*/, int /*width*/, int /*height*/) {}

    // Window only: the size and full-screen mode the game asked for. A full-screen request fills the
    // desktop and the frame is drawn at the requested size, scaled to fit.
    virtual void SetMode(int /*width*/, int /*height*/, bool /*fullScreen*/) {}
    // Window only: applies the cursor's visibility and lock.
    virtual void ApplyCursor(bool /*visible*/, CursorLock /*lock*/) {}
    // Window only: feeds the window's events to `input`; false once the window was closed.
    virtual bool PumpEvents(InputSystem& /*input*/) { return true; }
    // Offscreen only: gives the target a new size.
    virtual void Resize(int /*width*/, int /*height*/) {}
};

}  // namespace gloam
