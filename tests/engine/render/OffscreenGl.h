#pragma once
// One hidden off-screen GL context per test suite: creating a context costs
// tens of milliseconds, far more than the tests that share it.
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/Window.h"

namespace engine::test {

class OffscreenGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = std::make_unique<Window>(WindowSettings{.headless = true, .vsync = false});
    }
    static void TearDownTestSuite() { window_.reset(); }
    static Window& window() { return *window_; }

private:
    static inline std::unique_ptr<Window> window_;
};

}  // namespace engine::test
