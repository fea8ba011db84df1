#include "engine/render/Window.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/render/GL.h"

namespace engine {
namespace {

bool displayAnnounced() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
#endif
}

// SDL's drivers that show nothing: "offscreen" (EGL, what SDL 2.26 falls
// back to) and "dummy" ("evdev" is the dummy driver reading input devices).
bool isDisplayDriver(const char* name) {
    if (!name) return false;
    const std::string driver = name;
    return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

[[noreturn]] void fail(const std::string& what) {
    const std::string message = "[render] " + what + ": " + SDL_GetError();
    Log::error(message);
    throw std::runtime_error(message);
}

}  // namespace

bool Window::displayAvailable() {
    if (!displayAnnounced()) return false;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (isDisplayDriver(SDL_GetCurrentVideoDriver())) {
        // Stay connected for the window to open on. An X server with no
        // other client (Xvfb) resets when its last one leaves, and a
        // connection made during the reset fails: SDL would then fall back
        // to off-screen.
        return true;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

Window::Window(const WindowSettings& settings) {
    // A normal-priority hint, so SDL_VIDEODRIVER in the environment still wins.
    if (settings.headless || !displayAnnounced()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("video init failed");
    headless_ = settings.headless || !isDisplayDriver(SDL_GetCurrentVideoDriver());

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and multisampling live in our own framebuffers; the window's
    // buffer only receives the resolved frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (headless_) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        fail("cannot create window");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        fail("cannot create GL context");
    }
    SDL_GL_MakeCurrent(window_, context_);
    setSwapInterval(settings.vsync ? 1 : 0);
    Log::info(std::string("[render] ") + (headless_ ? "off-screen " : "") + "GL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    glm::ivec2 size;
    SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

void Window::resize(glm::ivec2 size) { SDL_SetWindowSize(window_, size.x, size.y); }

bool Window::shown() const { return !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)); }

int Window::refreshRate() const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Window::setSwapInterval(int interval) {
    // Off-screen surfaces and some X servers (Xvfb) refuse; a refused
    // interval only changes pacing, never correctness.
    const bool accepted = SDL_GL_SetSwapInterval(interval) == 0 && SDL_GL_GetSwapInterval() == interval;
    synced_ = accepted && interval != 0;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

}  // namespace engine
