#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <vector>

#include "app/WindowLoop.h"
#include "app/WindowedGame.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Window.h"
#include "tests/support/EngineTest.h"

namespace {

using cinch::WindowLoop;

// A fixed step clock: waits move it on at once, and the test acts at
// chosen moments (the window hidden or shown, as a player would).
class StepClock final : public WindowLoop::Clock {
public:
    double now() override { return time; }
    void sleep(double seconds) override {
        time += seconds;
        sleeps.push_back(seconds);
        if (afterFrame) afterFrame(engine::Time::frameCount());
    }
    void waitForEvent(double seconds) override {
        time += seconds;
        framesWhileWaiting.push_back(engine::Time::frameCount());
        if (whileHidden) whileHidden(framesWhileWaiting.size());
    }

    double time = 100;
    std::vector<double> sleeps;
    std::vector<long> framesWhileWaiting;
    std::function<void(long frame)> afterFrame;
    std::function<void(size_t waits)> whileHidden;
};

// Counts the frames that reach the rendering step.
class RenderCounter final : public engine::EngineSystem {
public:
    void render() override { ++frames; }
    int frames = 0;
};

// The off-screen driver keeps the window flags SDL_ShowWindow and
// SDL_HideWindow set, which is all the loop looks at.
class WindowLoopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Runtime::get().addSystem(&renderCounter);
        SDL_ShowWindow(window.sdlWindow());
    }
    void TearDown() override {
        engine::Runtime::get().removeSystem(&renderCounter);
        EngineTest::TearDown();
    }

    engine::Window window{{.headless = true, .vsync = false}};
    RenderCounter renderCounter;
    StepClock clock;
};

TEST_F(WindowLoopTest, AHiddenWindowRendersNothingWaitsForEventsAndResumesAtOnce) {
    cinch::WindowedGame game(window, nullptr);
    clock.afterFrame = [&](long frame) {
        if (frame == 10) SDL_HideWindow(window.sdlWindow());
    };
    clock.whileHidden = [&](size_t waits) {
        if (waits == 50) SDL_ShowWindow(window.sdlWindow());  // after 5 s
    };
    const double began = clock.time;
    EXPECT_EQ(WindowLoop(game, clock).run(20), 0);

    EXPECT_EQ(engine::Time::frameCount(), 20);
    EXPECT_EQ(renderCounter.frames, 20);
    ASSERT_EQ(clock.framesWhileWaiting.size(), 50u);
    for (long frames : clock.framesWhileWaiting) EXPECT_EQ(frames, 10) << "no frame runs while hidden";
    // The hidden spell is not game time: the first frame and the first one
    // after the window came back begin at once, the other 18 are 1/60 s apart.
    EXPECT_NEAR(engine::Time::unscaledTime(), 18 / 60.0, 1e-6);
    EXPECT_NEAR(clock.time - began, 20 / 60.0 + 50 * WindowLoop::kHiddenWaitSeconds, 1e-6);
    EXPECT_TRUE(log.contains("[window] 20 frames in 0.3 s shown: 60.0 per second"));
}

TEST_F(WindowLoopTest, FramesArePacedToTheRefreshWhenTheSwapIntervalIsRefused) {
    // Off-screen with vsync off: no swap waits for anything.
    ASSERT_FALSE(window.syncedToRefresh());
    cinch::WindowedGame game(window, nullptr);
    EXPECT_EQ(WindowLoop(game, clock).run(120), 0);
    ASSERT_EQ(clock.sleeps.size(), 120u);
    // Frames took no time on this clock, so each waits a whole interval.
    for (double s : clock.sleeps) EXPECT_NEAR(s, 1 / 60.0, 1e-9);
    EXPECT_NEAR(engine::Time::unscaledTime(), 119 / 60.0, 1e-6);
    EXPECT_TRUE(log.contains("[window] vertical sync refused: frames paced to 60 Hz"));
    EXPECT_TRUE(log.contains("[window] 120 frames in 2.0 s shown: 60.0 per second"));
}

TEST_F(WindowLoopTest, ClosingTheWindowEndsTheLoopAlsoWhileHidden) {
    cinch::WindowedGame game(window, nullptr);
    clock.afterFrame = [&](long frame) {
        if (frame == 3) SDL_HideWindow(window.sdlWindow());
    };
    clock.whileHidden = [&](size_t) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    EXPECT_EQ(WindowLoop(game, clock).run(std::nullopt), 0);
    EXPECT_EQ(engine::Time::frameCount(), 3);
    EXPECT_TRUE(log.contains("[window] 3 frames in 0.0 s shown: 60.0 per second"));
}

}  // namespace
