/*
 * Hands each new timer to the runtime, which owns it and calls it; cancelling sets a flag that the
 * runtime's ticking obeys.
 */
#include "engine/core/RepeatingTimer.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

Handle<RepeatingTimer> RepeatingTimer::start(GameObject* owner, double period, std::function<void()> tick) {
    return Runtime::get().addTimer(
        std::make_unique<RepeatingTimer>(owner, period, std::move(tick), Time::unscaledTime() + period));
}

void RepeatingTimer::cancel() { cancelled_ = true; }

}  // namespace engine
