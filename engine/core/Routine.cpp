/*
 * Turns a wait in seconds into a game-time deadline and frees a routine's suspended frame.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

coro::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait) {
    wakeTime = Time::time() + wait.seconds;
    waitFrame = false;
    return {};
}

Coroutine::~Coroutine() {
    if (frame_) frame_.destroy();
}

}  // namespace engine
