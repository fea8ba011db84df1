#pragma once
// The SDL window and its OpenGL context. A portrait phone-shaped window on a
// desktop; with no display (tests, screenshots, CI) the same code runs on
// SDL's off-screen driver, which gives a real GL context through EGL and a
// window that is never shown. Rendering always goes to framebuffers we own
// (RenderTarget); the window only receives the finished frame.
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "cinch";
    int width = 540;  // window points; the drawable may be larger on high-DPI screens
    int height = 960;
    bool resizable = true;
    // Off-screen even when a display exists. Without one it is chosen anyway.
    bool headless = false;
    // Wait for vertical blank on swap; benchmarks turn it off.
    bool vsync = true;
    // Ask for OpenGL ES 3.0 instead of GL 3.3 core (what a phone gives us).
    bool gles = false;
};

class Window {
public:
    // Whether a window would be seen: SDL picks a driver for a real display
    // (X11, Wayland, a console), not its off-screen fallback, which SDL 2.26
    // takes by itself when no display answers. Without DISPLAY and
    // WAYLAND_DISPLAY nothing is probed (libwayland would complain on stderr).
    // A display found stays connected (SDL's video stays initialised) for
    // the window to open on.
    static bool displayAvailable();

    // Throws std::runtime_error when no window or context can be made: there
    // is nothing to draw on and the caller cannot carry on.
    explicit Window(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 size() const;
    // Pixels of the default framebuffer: what a frame must fill.
    glm::ivec2 drawableSize() const;
    // Off-screen windows have no real surface, so resizing one only changes
    // what drawableSize() reports.
    void resize(glm::ivec2 size);

    // Off-screen: asked for, or SDL found no display.
    bool headless() const { return headless_; }
    // On screen and not minimised: there is something to draw for.
    bool shown() const;
    // The refresh rate of the display the window is on, in Hz; 0 where the
    // display does not say (a virtual X server, the off-screen driver).
    int refreshRate() const;
    // Whether the swap waits for the vertical blank, as far as the driver
    // admits: false when the interval was refused. Some drivers accept it
    // and return at once all the same; the app's frame pacer notices those.
    bool syncedToRefresh() const { return synced_; }
    void setSwapInterval(int interval);
    void swap();
    // Makes this window's context the current one again (after another was made).
    void makeCurrent();

    SDL_Window* sdlWindow() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool headless_ = false;
    bool synced_ = false;
};

}  // namespace engine
