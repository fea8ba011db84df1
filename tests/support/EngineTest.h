#pragma once
// The fixture most tests start from: a fixed 0.02 s clock and the log
// captured, in the fresh engine context every test gets (tests/support/
// TestMain.cpp). Tests step frames with step() or runSeconds().
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

class EngineTest : public ::testing::Test {
protected:
    // Runs `frames` frames of one fixed step each.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
    }
    // Runs whole fixed frames covering `seconds` of wall-clock time.
    void runSeconds(double seconds) { step(int(std::lround(seconds / engine::Time::fixedDeltaTime))); }

    engine::LogCapture log;
};
