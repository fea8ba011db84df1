#pragma once
// SDL's events turned into the engine's input, for every windowed main loop
// (the desktop window and the browser canvas): mouse and touch as the one
// pointer, the Escape and back keys, window focus.
#include <SDL.h>

namespace engine {
class Window;
}

namespace cinch {

// The first finger down is the pointer until it lifts; other fingers are
// ignored. Mouse events SDL makes up from touches are ignored in favour of
// these.
struct TouchPointer {
    bool down = false;
    SDL_FingerID finger = 0;
};

// Queues what arrived since the last call. Returns false when the player
// closed the window.
bool pumpEvents(const engine::Window& window, TouchPointer& touch);

}  // namespace cinch
