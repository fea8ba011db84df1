#pragma once
// The game in a window, one frame at a time: the window's events as the
// engine's input, focus and quit, the script's steps (if one is played),
// then the engine's frame. The desktop loop paces frames and idles around
// it (WindowLoop); a browser's main loop would call frame() once per
// animation callback.
#include <SDL.h>

#include "engine/render/Window.h"

namespace cinch {

class ScriptPlayer;

class WindowedGame {
public:
    // `script` may be null; both must outlive this.
    WindowedGame(engine::Window& window, ScriptPlayer* script) : window_(window), script_(script) {}

    // One frame of `realSeconds` of wall-clock time. False once the game is
    // to end: the player closed the window or the game asked to quit.
    bool frame(double realSeconds);
    // Takes the pending events without running a frame (a hidden window
    // waits on them); false once the player closed the window.
    bool pumpEvents();

    engine::Window& window() { return window_; }

private:
    // The first finger down is the pointer until it lifts; other fingers are
    // ignored.
    struct TouchPointer {
        bool down = false;
        SDL_FingerID finger = 0;
    };

    engine::Window& window_;
    ScriptPlayer* script_;
    TouchPointer touch_;
};

}  // namespace cinch
