#include "engine/core/Routine.h"

#include <cassert>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

coro::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait) {
    // A NaN wake time is never due: the routine would hang without a word.
    assert(!std::isnan(wait.seconds) && "a wait lasts a number of seconds");
    wakeTime = Time::time() + wait.seconds;
    waitFrame = false;
    return {};
}

Coroutine::~Coroutine() {
    if (frame_) frame_.destroy();
}

}  // namespace engine
