/*
 * Checks on which frame routines and repeating timers run, and what ends them. Waiter's routines
 * append the scaled time or a negative marker to marks, and the tests step the runtime with
 * frames() and read progress from that vector. A handle tests null once its routine has ended.
 * Waits follow the time scale while timers ignore it, and the frame counts rest on a fixed step of
 * 0.02 s.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RepeatingTimer.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Waiter : Component {
    std::vector<double> marks;
    // The number of marks tells where the routine stands: 1 in the first wait, 2 in the second, 3
    // when finished.
    Routine waitTwice(double first, double second) {
        marks.push_back(Time::time());
        co_await WaitForSeconds(first);
        marks.push_back(Time::time());
        co_await WaitForSeconds(second);
        marks.push_back(Time::time());
    }
    // Never returns by itself, so a handle that turns null proves that something outside ended it.
    Routine everyFrame() {
        for (;;) {
            marks.push_back(Time::time());
            co_await WaitForNextFrame{};
        }
    }
    // Takes a pointer because the handle exists only after startRoutine returns, and startRoutine
    // already runs the body to its first wait. That wait gives the caller time to store the handle
    // before it is read.
    Routine stopsItself(Handle<Coroutine>* self) {
        co_await WaitForNextFrame{};
        stopRoutine(*self);
        marks.push_back(-1);  // runs on to the next wait, then ends
        co_await WaitForNextFrame{};
        marks.push_back(-2);
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) Runtime::get().runFrame(Time::fixedDeltaTime);
    }
    Waiter* waiter() { return GameObject::create("w")->addComponent<Waiter>(); }
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndWakesOnTheDueFrame) {
    Waiter* w = waiter();
    Handle<Coroutine> h = w->startRoutine(w->waitTwice(5, 2));
    ASSERT_EQ(w->marks.size(), 1u);
    // 5 s / 0.02 s = 250 frames, so after 249 the clock stands at 4.98 and the wait still holds.
    // The second wait counts from the wake-up: 2 s, or 100 frames more.
    frames(249);
    EXPECT_EQ(w->marks.size(), 1u);
    frames(1);
    ASSERT_EQ(w->marks.size(), 2u);
    EXPECT_NEAR(w->marks[1], 5.0, 1e-6);
    frames(100);
    ASSERT_EQ(w->marks.size(), 3u);
    EXPECT_NEAR(w->marks[2], 7.0, 1e-6);
    EXPECT_FALSE(h) << "a finished routine's handle tests null";
}

TEST_F(RoutineTest, TimeScaleZeroHoldsWaitsAndHalfSpeedDoublesThem) {
    Waiter* w = waiter();
    // The second wait is far longer than the test, so the size can only go from 1 to 2.
    w->startRoutine(w->waitTwice(1, 100));
    Time::setTimeScale(0);
    frames(200);
    EXPECT_EQ(w->marks.size(), 1u);
    Time::setTimeScale(0.5f);
    // At half speed a frame adds 0.01 s, so the 1 s wait needs 100 frames; the 200 frames at scale
    // 0 added nothing.
    frames(99);
    EXPECT_EQ(w->marks.size(), 1u);
    frames(1);
    EXPECT_EQ(w->marks.size(), 2u);
}

TEST_F(RoutineTest, EndsWithDeactivationAndDestructionButNotWithDisable) {
    Waiter* w = waiter();
    Handle<Coroutine> h = w->startRoutine(w->everyFrame());
    frames(2);
    w->setEnabled(false);
    frames(1);
    EXPECT_TRUE(h) << "disabling the component does not stop its routines";
    w->gameObject()->setActive(false);
    EXPECT_FALSE(h);
    w->gameObject()->setActive(true);
    // Taken after the object is active again, so an unchanged count shows that reactivation does
    // not revive the routine.
    const size_t count = w->marks.size();
    frames(3);
    EXPECT_EQ(w->marks.size(), count);

    Handle<Coroutine> h2 = w->startRoutine(w->everyFrame());
    destroyImmediate(w->gameObject());
    EXPECT_FALSE(h2);
    frames(2);  // nothing resumes on a dead owner
}

TEST_F(RoutineTest, StopByHandleAndSelfStop) {
    Waiter* w = waiter();
    Handle<Coroutine> h = w->startRoutine(w->everyFrame());
    frames(1);
    w->stopRoutine(h);
    EXPECT_FALSE(h);
    const size_t count = w->marks.size();
    frames(2);
    EXPECT_EQ(w->marks.size(), count);

    w->marks.clear();
    Handle<Coroutine> self;
    self = w->startRoutine(w->stopsItself(&self));
    // The first frame wakes the routine, which stops itself and adds -1. Had the stop failed, the
    // second frame would have added -2.
    frames(3);
    EXPECT_EQ(w->marks, (std::vector<double>{-1}));
    EXPECT_FALSE(self);
}

TEST_F(RoutineTest, RepeatingTimerCountsUnscaledTimeAndDiesWithItsOwner) {
    auto* owner = GameObject::create("clock");
    int ticks = 0;
    RepeatingTimer::start(owner, 1.0, [&] { ++ticks; });
    Time::setTimeScale(0);
    frames(49);
    EXPECT_EQ(ticks, 0) << "first tick one period after the start";
    frames(1);
    EXPECT_EQ(ticks, 1);
    frames(100);
    EXPECT_EQ(ticks, 3);
    // The clock goes from 3.0 to 5.5 s in one frame, so the ticks due at 4 and 5 s both come in
    // it.
    Runtime::get().runFrame(2.5);  // a long frame catches up
    EXPECT_EQ(ticks, 5);
    destroyImmediate(owner);
    frames(100);
    EXPECT_EQ(ticks, 5);
}

// A failing tick is logged like any failing call into game code, whatever
// it throws, and the timer keeps its beat.
TEST_F(RoutineTest, AThrowingTickIsLoggedWithItsOwnerAndTheTimerGoesOn) {
    struct Case {
        std::function<void()> fail;
        const char* line;
    };
    // A standard exception supplies its own text, while a thrown int has none and is logged as an
    // unknown error.
    const Case cases[] = {
        {[] { throw std::runtime_error("boom"); }, "repeating timer tick on 'clock' failed: boom"},
        {[] { throw 42; }, "repeating timer tick on 'clock' failed: unknown error"},
    };
    for (const Case& c : cases) {
        // A context for each case keeps the timer and its captured locals from reaching into the
        // next one.
        EngineContext run;
        LogCapture log;
        auto* owner = GameObject::create("clock");
        int ticks = 0;
        RepeatingTimer::start(owner, 1.0, [&] {
            // Counted before the throw, so failing ticks are included: 100 frames are 2 s, hence 2
            // ticks and 2 log lines. A timer dropped at its first failure would leave 1.
            ++ticks;
            c.fail();
        });
        EXPECT_NO_THROW(frames(100));
        EXPECT_EQ(ticks, 2) << c.line;
        EXPECT_EQ(log.count(c.line), 2u) << c.line;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.line));
    }
}

TEST_F(RoutineTest, StartOnInactiveObjectDoesNothing) {
    Waiter* w = waiter();
    w->gameObject()->setActive(false);
    Handle<Coroutine> h = w->startRoutine(w->everyFrame());
    EXPECT_FALSE(h);
    // everyFrame adds a mark before its first wait, so an empty vector shows that the body was not
    // entered at all.
    EXPECT_TRUE(w->marks.empty());
}

}  // namespace
