/*
 * Buffers input between frames and turns it into per-frame state. The queue functions only append;
 * getKeyDown, pointerHeld and pointerPosition do not change until beginInputFrame drains both
 * queues. All of it lives in one part of the current context, so each context has its own input.
 */
#include "engine/core/Input.h"

#include <array>
#include <deque>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

struct InputState {
    std::deque<PointerEvent> pointerEvents;
    std::deque<Key> keyEvents;
    std::array<bool, size_t(Key::Count)> keyDownThisFrame{};
    bool held = false;
    Vec2 position{0};
};

InputState& inputState() { return context().part<InputState>(); }

}  // namespace

void Input::queuePointer(PointerEvent::Type type, Vec2 position) {
    inputState().pointerEvents.push_back({type, position});
}

void Input::queueKeyDown(Key key) { inputState().keyEvents.push_back(key); }

bool Input::getKeyDown(Key key) { return inputState().keyDownThisFrame[size_t(key)]; }
bool Input::pointerHeld() { return inputState().held; }
Vec2 Input::pointerPosition() { return inputState().position; }
bool Input::hasPendingEvents() { return !inputState().pointerEvents.empty() || !inputState().keyEvents.empty(); }

// Consumed by the runtime at the start of each frame.
namespace detail {

void beginInputFrame(const std::function<void(const PointerEvent&)>& onPointer) {
    InputState& s = inputState();
    // A key counts as down for one frame only; several presses of it in the same frame merge into
    // one.
    s.keyDownThisFrame.fill(false);
    while (!s.keyEvents.empty()) {
        s.keyDownThisFrame[size_t(s.keyEvents.front())] = true;
        s.keyEvents.pop_front();
    }
    while (!s.pointerEvents.empty()) {
        // Copied because pop_front destroys the queued element. State is updated before onPointer,
        // so the handler sees the position and held flag as of this event. A press and release
        // queued together are both delivered, though held ends false.
        PointerEvent e = s.pointerEvents.front();
        s.pointerEvents.pop_front();
        s.position = e.position;
        if (e.type == PointerEvent::Type::Press) s.held = true;
        if (e.type == PointerEvent::Type::Release) s.held = false;
        onPointer(e);
    }
}

// Also discards events still waiting in the queues.
void resetInput() { inputState() = InputState{}; }

}  // namespace detail
}  // namespace engine
