/*
 * Hands a new timer to the runtime, which ticks it, and cancels one through a flag.
 */
#include "engine/core/RepeatingTimer.h"

#include <cassert>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

Handle<RepeatingTimer> RepeatingTimer::start(GameObject* owner, double period, std::function<void()> tick) {
    assert(owner && "a timer is bound to an owner");
    // A period of 0 would tick forever within one frame.
    assert(period > 0 && std::isfinite(period) && "a timer's period is a positive number of seconds");
    return Runtime::get().addTimer(
        std::make_unique<RepeatingTimer>(owner, period, std::move(tick), Time::unscaledTime() + period));
}

// Only marks the timer, so a tick may cancel itself; Runtime::tickTimers removes it after its
// loop.
void RepeatingTimer::cancel() { cancelled_ = true; }

}  // namespace engine
