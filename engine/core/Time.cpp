/*
 * Reads the current runtime's clock, which holds all the state; only the time scale is written
 * here.
 */
#include "engine/core/Time.h"

#include <cassert>
#include <cmath>

#include "engine/core/Runtime.h"

namespace engine {

float Time::deltaTime() {
    const auto& c = Runtime::get().clock();
    // The same component code can thus integrate by deltaTime() in either kind of step; inside a
    // fixed step it gets 0.02.
    return c.inFixedStep ? float(fixedDeltaTime) : c.deltaTime;
}
float Time::unscaledDeltaTime() { return Runtime::get().clock().unscaledDeltaTime; }
double Time::time() { return Runtime::get().clock().time; }
double Time::unscaledTime() { return Runtime::get().clock().unscaledTime; }
double Time::fixedTime() { return Runtime::get().clock().fixedTime; }
float Time::timeScale() { return Runtime::get().clock().timeScale; }
void Time::setTimeScale(float scale) {
    assert(!std::isnan(scale) && "a time scale is a number");
    // Negative scales become 0. A NaN would pass this comparison unchanged, hence the assert.
    Runtime::get().clock().timeScale = scale < 0 ? 0 : scale;
}
long Time::frameCount() { return Runtime::get().clock().frameCount; }
bool Time::inFixedStep() { return Runtime::get().clock().inFixedStep; }

}  // namespace engine
