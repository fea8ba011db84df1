#pragma once
// The fixture most tests start from: a cleared runtime, a fixed 0.02 s clock
// and the log captured. Tests add the systems they need (physics, tweens...)
// in their own SetUp and step frames with step() or runSeconds().
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::get().reset();
        engine::Time::setTimeScale(1);
    }
    void TearDown() override {
        engine::Runtime::get().reset();
        engine::Time::setTimeScale(1);
    }

    // Runs `frames` frames of one fixed step each.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
    }
    // Runs whole fixed frames covering `seconds` of wall-clock time.
    void runSeconds(double seconds) { step(int(std::lround(seconds / engine::Time::fixedDeltaTime))); }

    engine::LogCapture log;
};
