#pragma once
// Pointer and key input. The window (or a script, or a test) queues events;
// the runtime consumes them at the start of each frame. Screen points have
// their origin at the bottom left, in pixels. The first touch is the pointer.
#include <functional>

#include "engine/core/Math.h"

namespace engine {

// The Escape key and the Android back key are the same key.
enum class Key { Escape, Space, Return, Count };

struct PointerEvent {
    enum class Type { Press, Move, Release };
    Type type;
    Vec2 position;
};

class Input {
public:
    static void queuePointer(PointerEvent::Type type, Vec2 position);
    static void queueKeyDown(Key key);

    static bool getKeyDown(Key key);
    static bool pointerHeld();
    static Vec2 pointerPosition();
    static bool hasPendingEvents();
};

namespace detail {
// The runtime's side: updates the key and pointer state from the queued
// events and hands each pointer event on for routing.
void beginInputFrame(const std::function<void(const PointerEvent&)>& onPointer);
void resetInput();
}  // namespace detail

}  // namespace engine
