#include "engine/render/graphics_context.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace gloam {

namespace {

Key KeyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        default: return Key::None;
    }
}

class SdlWindow : public GraphicsContext {
public:
    SdlWindow(const std::string& title, int width, int height, bool fullScreen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw GraphicsError(std::string("cannot start SDL video: ") + SDL_GetError());
        // Without a desktop SDL falls back to drivers (offscreen, KMS/DRM) that would play in a window
        // nobody can see; only a desktop's window counts.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver != "x11" && driver != "wayland") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw GraphicsError("no desktop display to open a window on (SDL's video driver is \"" + driver + "\")");
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!window_) {
            const std::string error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw GraphicsError("cannot open a window: " + error);
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            const std::string error = SDL_GetError();
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw GraphicsError("cannot create an OpenGL 3.3 core context: " + error);
        }
        SDL_GL_SetSwapInterval(1);
        fullScreen_ = fullScreen;
        logicalWidth_ = width;
        logicalHeight_ = height;
    }
    ~SdlWindow() override {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool IsWindow() const override { return true; }
    void MakeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }

    void ScreenSize(int& width, int& height) const override {
        if (fullScreen_) {
            width = logicalWidth_;
            height = logicalHeight_;
        } else {
            SDL_GL_GetDrawableSize(window_, &width, &height);
        }
    }

    void PresentFrame(unsigned int fbo, int width, int height) override {
        int dw = 0;
        int dh = 0;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        Fit(width, height, dw, dh);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, dw, dh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(0, 0, width, height, viewX_, viewY_, viewX_ + viewW_, viewY_ + viewH_, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        SDL_GL_SwapWindow(window_);
    }

    void SetMode(int width, int height, bool fullScreen) override {
        width = std::clamp(width, 64, 16384);
        height = std::clamp(height, 64, 16384);
        logicalWidth_ = width;
        logicalHeight_ = height;
        fullScreen_ = fullScreen;
        SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullScreen) SDL_SetWindowSize(window_, width, height);
    }

    void ApplyCursor(bool visible, CursorLock lock) override {
        SDL_SetRelativeMouseMode(lock == CursorLock::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(window_, lock == CursorLock::Confined ? SDL_TRUE : SDL_FALSE);
        SDL_ShowCursor(visible && lock != CursorLock::Locked ? SDL_ENABLE : SDL_DISABLE);
    }

    bool PumpEvents(InputSystem& input) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: open_ = false; break;
                // The close button: SDL sends no SDL_QUIT after it when a hint turns that off.
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) open_ = false;
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (!e.key.repeat)
                        if (const Key k = KeyOf(e.key.keysym.scancode); k != Key::None) input.FeedKey(k, e.type == SDL_KEYDOWN);
                    break;
                case SDL_MOUSEMOTION:
                    input.FeedPointerMove(ToScreen(e.motion.x, e.motion.y));
                    input.FeedMouseMotion({static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        input.FeedPointerMove(ToScreen(e.button.x, e.button.y));
                        input.FeedPointerButton(e.type == SDL_MOUSEBUTTONDOWN);
                    }
                    break;
                case SDL_MOUSEWHEEL: input.FeedScroll(static_cast<float>(e.wheel.y)); break;
                default: break;
            }
        }
        return open_;
    }

private:
    // The rectangle of the drawable the frame fills, keeping its shape.
    void Fit(int width, int height, int dw, int dh) {
        const float scale = std::min(static_cast<float>(dw) / static_cast<float>(std::max(width, 1)),
                                     static_cast<float>(dh) / static_cast<float>(std::max(height, 1)));
        viewW_ = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
        viewH_ = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
        viewX_ = (dw - viewW_) / 2;
        viewY_ = (dh - viewH_) / 2;
    }

    // Window coordinates (points from the top left) to screen pixels from the bottom left.
    Vec2 ToScreen(int x, int y) const {
        int ww = 0;
        int wh = 0;
        int dw = 0;
        int dh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        const float px = static_cast<float>(x) * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
        const float py = static_cast<float>(y) * static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
        int sw = 0;
        int sh = 0;
        ScreenSize(sw, sh);
        if (viewW_ <= 0 || viewH_ <= 0) return {px, static_cast<float>(sh) - py};
        const float sx = (px - static_cast<float>(viewX_)) * static_cast<float>(sw) / static_cast<float>(viewW_);
        // viewY_ counts from the bottom of the drawable.
        const float fromBottom = static_cast<float>(dh) - py - static_cast<float>(viewY_);
        const float sy = fromBottom * static_cast<float>(sh) / static_cast<float>(viewH_);
        return {sx, sy};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool open_ = true;
    bool fullScreen_ = false;
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
};

class EglOffscreen : public GraphicsContext {
public:
    EglOffscreen(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
        display_ = SurfacelessDisplay();
        if (!eglBindAPI(EGL_OPENGL_API)) Fail("eglBindAPI(EGL_OPENGL_API) failed");
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display_, configAttributes, &config, 1, &count);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        context_ = eglCreateContext(display_, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
        if (context_ == EGL_NO_CONTEXT) Fail("no OpenGL 3.3 core context");
        MakeCurrent();
    }
    ~EglOffscreen() override {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    }

    bool IsWindow() const override { return false; }
    void MakeCurrent() override {
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) Fail("eglMakeCurrent failed");
    }
    void ScreenSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }
    void Resize(int width, int height) override {
        width_ = std::max(width, 1);
        height_ = std::max(height, 1);
    }

private:
    // The surfaceless display is one per process: it is initialised on first use and kept, so the
    // driver is loaded once however many offscreen targets a run (or a test binary) makes.
    static EGLDisplay SurfacelessDisplay() {
        static EGLDisplay display = [] {
            if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
                throw GraphicsError(
                    "offscreen rendering needs EGL with EGL_MESA_platform_surfaceless (Mesa's libegl-mesa0)");
            EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d == EGL_NO_DISPLAY) throw GraphicsError("offscreen rendering: no EGL surfaceless display");
            EGLint major = 0;
            EGLint minor = 0;
            if (!eglInitialize(d, &major, &minor))
                throw GraphicsError("offscreen rendering: eglInitialize failed (EGL error " + std::to_string(eglGetError()) + ")");
            return d;
        }();
        return display;
    }

    [[noreturn]] void Fail(const std::string& what) {
        const EGLint error = eglGetError();
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        context_ = EGL_NO_CONTEXT;
        throw GraphicsError("offscreen rendering: " + what + " (EGL error " + std::to_string(error) + ")");
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    int width_;
    int height_;
};

}  // namespace

std::shared_ptr<GraphicsContext> GraphicsContext::CreateWindow(const std::string& title, int width, int height,
                                                                bool fullScreen) {
    return std::make_shared<SdlWindow>(title, width, height, fullScreen);
}

std::shared_ptr<GraphicsContext> GraphicsContext::CreateOffscreen(int width, int height) {
    return std::make_shared<EglOffscreen>(width, height);
}

bool GraphicsContext::IsSoftwareRenderer(std::string_view rendererName) {
    for (const std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (rendererName.find(software) != std::string_view::npos) return true;
    return false;
}

std::string GraphicsContext::RendererName() {
    MakeCurrent();
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool GraphicsContext::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace gloam

#if defined(__SANITIZE_ADDRESS__)
#define GLOAM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOAM_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef GLOAM_ADDRESS_SANITIZER
// Sanitizer builds only: the runtime's defaults for every program that can load the GL driver.
//
// The sanitizer runtime of Debian's clang 14 watches __tls_get_addr to learn where each dynamic TLS
// block lies, and takes any block that starts 16 bytes past a page boundary for a glibc 2.19 one,
// whose start and size sit in the two words before it. Since glibc 2.25 these blocks come from
// malloc, and those two words are the allocator's chunk header. The driver and LLVM are loaded
// with dlopen, so their thread-local data is dynamic TLS, and in some runs a block of it lands on
// that offset: at exit LeakSanitizer's tracer then scans a nonsense range as the main thread's TLS
// and faults ("Tracer caught signal 11") after every test has passed. Without the interception the
// blocks are still scanned, as LeakSanitizer counts what the dynamic linker allocates as reachable.
// ASAN_OPTIONS given at run time still override this.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
