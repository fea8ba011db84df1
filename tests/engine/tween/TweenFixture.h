#pragma once
// The test's engine context with its TweenSystem, stepped in fixed 0.02 s frames.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

// A component with a field for float tweens to drive.
struct Gauge : engine::Component {
    float value = 0;
};

// A float tween of gauge->value from its current value to `end`.
inline engine::Tween* tweenGauge(Gauge* gauge, float end, float duration) {
    return engine::Tweens::floatTo(
        gauge, [gauge] { return gauge->value; }, [gauge](float v) { gauge->value = v; }, end, duration);
}

class TweenFixture : public ::testing::Test {
protected:
    static void runFrames(int count) {
        for (int i = 0; i < count; ++i) engine::Runtime::get().runFrame(0.02);
    }

    engine::TweenSystem& tweens = engine::TweenSystem::current();
};
