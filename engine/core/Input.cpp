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

InputState& state() { return context().part<InputState>(); }

}  // namespace

void Input::queuePointer(PointerEvent::Type type, Vec2 position) {
    state().pointerEvents.push_back({type, position});
}

void Input::queueKeyDown(Key key) { state().keyEvents.push_back(key); }

bool Input::getKeyDown(Key key) { return state().keyDownThisFrame[size_t(key)]; }
bool Input::pointerHeld() { return state().held; }
Vec2 Input::pointerPosition() { return state().position; }
bool Input::hasPendingEvents() { return !state().pointerEvents.empty() || !state().keyEvents.empty(); }

// Consumed by the runtime at the start of each frame.
namespace detail {

void beginInputFrame(const std::function<void(const PointerEvent&)>& onPointer) {
    InputState& s = state();
    s.keyDownThisFrame.fill(false);
    while (!s.keyEvents.empty()) {
        s.keyDownThisFrame[size_t(s.keyEvents.front())] = true;
        s.keyEvents.pop_front();
    }
    while (!s.pointerEvents.empty()) {
        PointerEvent e = s.pointerEvents.front();
        s.pointerEvents.pop_front();
        s.position = e.position;
        if (e.type == PointerEvent::Type::Press) s.held = true;
        if (e.type == PointerEvent::Type::Release) s.held = false;
        onPointer(e);
    }
}

void resetInput() { state() = InputState{}; }

}  // namespace detail
}  // namespace engine
