/*
 * Drives float, scale, move and colour tweens in frames of 0.02 s and checks their values, the
 * frame in which they complete and how they end early. Most tests make a tween on a Gauge or a
 * transform, run a counted number of frames and compare; a one-second tween ends on frame 50.
 * Handles and the system's active count show whether a tween still exists. Further groups cover
 * loops, kills from within callbacks, destroyed targets and tweens made inside routines, where the
 * order of work within one frame decides the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

namespace {

using engine::Ease;
using engine::Handle;
using engine::LoopType;
using engine::Runtime;
using engine::Tween;
using engine::Vec3;

class TweenTest : public TweenFixture {
protected:
    // Puts the gauge on a new object of its own, so a test with two gauges can destroy or drive
    // one without touching the other.
    Gauge* makeGauge(float value = 0) {
        Gauge* gauge = engine::GameObject::create("gauge")->addComponent<Gauge>();
        gauge->value = value;
        return gauge;
    }
};

TEST_F(TweenTest, OneSecondTweenEndsOnItsFiftiethFrameWithTheDefaultEase) {
    Gauge* gauge = makeGauge();
    int completions = 0;
    tweenGauge(gauge, 10, 1)->onComplete([&] { ++completions; });

    runFrames(25);
    EXPECT_NEAR(gauge->value, 7.5f, 1e-4f);  // out-quadratic: three quarters of the way at half time
    // 49 frames are 0.98 s, so the end value must not be reached yet.
    runFrames(24);
    EXPECT_LT(gauge->value, 10.0f);
    EXPECT_EQ(completions, 0);
    runFrames(1);
    EXPECT_EQ(gauge->value, 10.0f);
    EXPECT_EQ(completions, 1);
    // A second run of the same length shows that a finished tween neither completes again nor
    // stays in the system.
    runFrames(50);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// Starts a one-second tween and a one-second wait together, as the countdown does.
struct TweenAndWait : engine::Component {
    long tweenEndFrame = 0, waitEndFrame = 0;
    engine::Routine run() {
        // 0.4 s is 20 frames, so the tween and the second wait both begin in frame 20 and end 50
        // frames later, in frame 70. If the new tween already advanced in the frame that made it,
        // it would end in frame 69.
        co_await engine::WaitForSeconds(0.4);
        Gauge* gauge = gameObject()->getComponent<Gauge>();
        tweenGauge(gauge, 1, 1)->onComplete([this] { tweenEndFrame = engine::Time::frameCount(); });
        co_await engine::WaitForSeconds(1);
        waitEndFrame = engine::Time::frameCount();
    }
};

TEST_F(TweenTest, TweenMadeInATimedRoutineEndsInTheFrameItsEqualWaitEnds) {
    Gauge* gauge = makeGauge();
    auto* routine = gauge->gameObject()->addComponent<TweenAndWait>();
    routine->startRoutine(routine->run());
    runFrames(100);
    EXPECT_EQ(routine->waitEndFrame, 70);
    EXPECT_EQ(routine->tweenEndFrame, 70);
}

// Grows the scale from 0.7 to 1 each second; each completion puts it back to
// 0.7 in the same frame in which the next step's tween is made.
struct Pulse : engine::Component {
    engine::Routine run() {
        for (int step = 0; step < 3; ++step) {
            engine::Tweens::scaleTo(transform(), Vec3(1), 1)->onComplete([this] {
                transform()->setLocalScale(Vec3(0.7f, 0.7f, 1));
            });
            // The wait is as long as the tween, so the next tween is made in the frame in which
            // the last one completes. Because a tween reads its start value only when it first
            // advances, it does not matter whether the completion or this routine runs first: the
            // scale is back at 0.7 by then.
            co_await engine::WaitForSeconds(1);
        }
    }
};

TEST_F(TweenTest, StartValueIsReadAtTheFirstAdvanceSoEachStepGrowsFromWhatTheLastLeft) {
    auto* pulse = engine::GameObject::create("countdown")->addComponent<Pulse>();
    pulse->transform()->setLocalScale(Vec3(0.7f, 0.7f, 1));
    pulse->startRoutine(pulse->run());
    // The default ease has done three quarters at half time: 0.7 + 0.3 * 0.75 = 0.925.
    const float halfway = 0.7f + 0.3f * 0.75f;
    for (int step = 0; step < 3; ++step) {
        runFrames(25);
        EXPECT_NEAR(pulse->transform()->localScale().x, halfway, 1e-4f) << "step " << step;
        runFrames(25);
        // The completion runs after the tween's final write of 1, so exactly 0.7 is left when the
        // frame ends.
        EXPECT_EQ(pulse->transform()->localScale().x, 0.7f) << "step " << step;
    }
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    // Frames must rise, because the test runs only the difference to the sample before. For {560,
    // 8} of EndlessYoyo, 560 frames are 11 passes of 50 and 10 more; the twelfth pass runs
    // backwards, so the value is 10 - 2 = 8.
    std::vector<std::pair<int, float>> samples;  // (frames since the start, value)
    int completionFrame;                         // 0: never completes
    friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, FollowsItsLoopsAndCompletesOnceAfterTheLast) {
    const LoopCase& c = GetParam();
    Gauge* gauge = makeGauge();
    // Holds frame numbers instead of a count, so one comparison shows both when and how often the
    // tween completed.
    std::vector<long> completions;
    tweenGauge(gauge, 10, 1)->setEase(Ease::Linear)->setLoops(c.loops, c.type)->onComplete([&] {
        completions.push_back(engine::Time::frameCount());
    });
    int frame = 0;
    for (const auto& [at, value] : c.samples) {
        runFrames(at - frame);
        frame = at;
        EXPECT_NEAR(gauge->value, value, 1e-3f) << "frame " << at;
    }
    // Goes on to frame 700, past the latest sample at 610 and the latest completion at 150, so a
    // second completion would be recorded.
    runFrames(700 - frame);
    if (c.completionFrame == 0) {
        EXPECT_TRUE(completions.empty());
        EXPECT_EQ(tweens.activeCount(), 1u);
    } else {
        EXPECT_EQ(completions, std::vector<long>{c.completionFrame});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoopTest,
    ::testing::Values(LoopCase{"Once", 1, LoopType::Restart, {{25, 5}, {50, 10}}, 50},
                      LoopCase{"RestartTwice", 2, LoopType::Restart, {{25, 5}, {60, 2}, {100, 10}}, 100},
                      LoopCase{"YoyoTwiceEndsAtTheStart", 2, LoopType::Yoyo, {{25, 5}, {60, 8}, {100, 0}}, 100},
                      LoopCase{"YoyoThriceEndsAtTheEnd", 3, LoopType::Yoyo, {{60, 8}, {110, 2}, {150, 10}}, 150},
                      LoopCase{"EndlessYoyo", -1, LoopType::Yoyo, {{25, 5}, {560, 8}, {610, 2}}, 0},
                      LoopCase{"EndlessRestart", -1, LoopType::Restart, {{560, 2}, {610, 2}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, TweenWithoutDurationLandsOnItsEndValueAtTheNextFrame) {
    Gauge* gauge = makeGauge(3);
    int completions = 0;
    // Endless loops have no effect on a tween without duration: it completes once instead of
    // repeating for ever.
    tweenGauge(gauge, 8, 0)->setLoops(-1)->onComplete([&] { ++completions; });
    runFrames(1);
    EXPECT_EQ(gauge->value, 8.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroHoldsTweensWhereTheyAre) {
    Gauge* gauge = makeGauge();
    int completions = 0;
    tweenGauge(gauge, 10, 1)->setEase(Ease::Linear)->onComplete([&] { ++completions; });
    runFrames(10);
    engine::Time::setTimeScale(0);
    // The 10 frames so far are 0.2 s. These 200 add nothing to the tween's time, so 40 more frames
    // at scale 1 finish the second.
    runFrames(200);
    EXPECT_NEAR(gauge->value, 2.0f, 1e-4f);
    EXPECT_EQ(completions, 0);
    engine::Time::setTimeScale(1);
    runFrames(39);
    EXPECT_EQ(completions, 0);
    runFrames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(gauge->value, 10.0f);
}

TEST_F(TweenTest, KilledTweenStopsAtOnceWithoutItsCompletion) {
    Gauge* gauge = makeGauge();
    int completions = 0;
    Handle<Tween> tween = tweenGauge(gauge, 10, 1)->onComplete([&] { ++completions; });
    runFrames(10);
    const float reached = gauge->value;
    tween->kill();
    // Handle and active count are checked before another frame runs, so kill() has to take effect
    // by itself.
    EXPECT_FALSE(tween);
    EXPECT_EQ(tweens.activeCount(), 0u);
    runFrames(60);
    EXPECT_EQ(gauge->value, reached);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, TweenKilledByAnotherTweensCompletionDoesNotMoveInThatFrame) {
    Gauge* first = makeGauge();
    Gauge* second = makeGauge();
    // Captured by reference below and filled in afterwards; the callback first needs it in frame
    // 25.
    Handle<Tween> later;
    // 0.5 s end in frame 25. This tween was made first and is advanced first, so the second one is
    // killed before its turn and has to keep its value from frame 24.
    tweenGauge(first, 1, 0.5f)->onComplete([&] { later->kill(); });
    later = tweenGauge(second, 10, 1)->setEase(Ease::Linear);
    runFrames(24);
    const float reached = second->value;
    runFrames(1);
    EXPECT_FALSE(later);
    EXPECT_EQ(second->value, reached);
}

TEST_F(TweenTest, TweenKilledFromItsOwnSetterEndsThereWithoutCompletion) {
    // Killed on its third write: while running, and in its very last write.
    for (float duration : {1.0f, 0.06f}) {
        // 0.06 s is three frames, which makes the third write the final one, where a completion
        // would otherwise follow. With 1 s the third write falls in the middle of the run.
        SCOPED_TRACE(duration);
        Gauge* gauge = makeGauge();
        int writes = 0, completions = 0;
        Handle<Tween> self;
        self = engine::Tweens::floatTo(
                   gauge, [gauge] { return gauge->value; },
                   [&](float v) {
                       gauge->value = v;
                       if (++writes == 3) self->kill();
                   },
                   10, duration)
                   ->onComplete([&] { ++completions; });
        runFrames(60);
        EXPECT_EQ(writes, 3);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(self);
    }
}

enum class DestroyKind { EndOfFrame, Immediate };
enum class TargetKind { Component, Transform };

struct DestroyCase {
    const char* name;
    DestroyKind destroy;
    TargetKind target;
    friend void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }
};

class TweenTargetDestroyedTest : public TweenTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(TweenTargetDestroyedTest, TweenDiesSilentlyWithItsTarget) {
    const DestroyCase& c = GetParam();
    Gauge* gauge = makeGauge();
    engine::GameObject* object = gauge->gameObject();
    int writes = 0, completions = 0;
    Handle<Tween> tween;
    if (c.target == TargetKind::Component) {
        tween = engine::Tweens::floatTo(
            gauge, [gauge] { return gauge->value; },
            [gauge, &writes](float v) {
                gauge->value = v;
                ++writes;
            },
            10, 1);
    } else {
        tween = engine::Tweens::moveTo(object->transform(), Vec3(5, 0, 0), 1);
    }
    tween->onComplete([&] { ++completions; });
    runFrames(10);
    const int writesBefore = writes;

    // The cast gives both branches the type Object*. In the transform cases the whole object is
    // destroyed, and the tween's target goes with it.
    engine::Object* doomed = c.target == TargetKind::Component ? static_cast<engine::Object*>(gauge) : object;
    if (c.destroy == DestroyKind::Immediate) {
        engine::destroyImmediate(doomed);
    } else {
        engine::destroy(doomed);  // lands at the end of the next frame, after the tweens moved
    }
    runFrames(60);
    EXPECT_FALSE(tween);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
    // moveTo() does not use the counting setter, so writes means something only in the component
    // cases. There 10 frames gave 10 writes; a destroy at the end of the frame lets an 11th
    // through, an immediate one does not.
    if (c.target == TargetKind::Component) {
        EXPECT_EQ(writes, writesBefore + (c.destroy == DestroyKind::EndOfFrame ? 1 : 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothDestroyKinds, TweenTargetDestroyedTest,
    ::testing::Values(DestroyCase{"ComponentAtEndOfFrame", DestroyKind::EndOfFrame, TargetKind::Component},
                      DestroyCase{"ComponentAtOnce", DestroyKind::Immediate, TargetKind::Component},
                      DestroyCase{"ObjectAtEndOfFrame", DestroyKind::EndOfFrame, TargetKind::Transform},
                      DestroyCase{"ObjectAtOnce", DestroyKind::Immediate, TargetKind::Transform}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, TweenOnAChildDiesWhenTheParentIsDestroyed) {
    engine::GameObject* parent = engine::GameObject::create("car");
    engine::GameObject* child = engine::GameObject::create("pointer", parent->transform());
    // The tween's target is the child's transform, yet only the parent is destroyed, so the end
    // has to reach the tween through the hierarchy.
    Handle<Tween> tween = engine::Tweens::scaleTo(child->transform(), Vec3(2), 1);
    runFrames(5);
    engine::destroyImmediate(parent);
    runFrames(1);
    EXPECT_FALSE(tween);
}

// Stands in for an asset such as a renderer's material copy.
struct Material : engine::Object {
    engine::Color color{0, 0, 0, 1};
};

TEST_F(TweenTest, EndlessColourYoyoRunsUntilItsAssetIsGone) {
    auto material = std::make_unique<Material>();
    // The getter and the setter hold this raw pointer. Once material is reset, the tween has to
    // end without calling either of them again.
    Material* m = material.get();
    Handle<Tween> blink =
        engine::Tweens::colorTo(
            m, [m] { return m->color; }, [m](engine::Color c) { m->color = c; }, engine::Color{1, 0.5f, 0, 1}, 1)
            ->setEase(Ease::Linear)
            ->setLoops(-1, LoopType::Yoyo);
    runFrames(25);
    EXPECT_NEAR(m->color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(m->color.g, 0.25f, 1e-4f);
    EXPECT_EQ(m->color.a, 1.0f);
    runFrames(50);
    EXPECT_NEAR(m->color.r, 0.5f, 1e-4f);  // on its way back
    // Makes 90 frames in all: 40 of the second pass's 50 are done, so red has gone from 1 back to
    // 1 - 0.8 = 0.2.
    runFrames(15);
    EXPECT_NEAR(m->color.r, 0.2f, 1e-4f);
    material.reset();
    runFrames(1);
    EXPECT_FALSE(blink);
}

TEST_F(TweenTest, TweenGoesOnWhileItsTargetIsInactive) {
    engine::GameObject* end = engine::GameObject::create("end");
    int completions = 0;
    engine::Tweens::moveTo(end->transform(), Vec3(0, 2, 0), 0.25f)->onComplete([&] { ++completions; });
    end->setActive(false);
    // 0.25 s is 12.5 frames, so the tween ends in the 13th. The time left over must not carry it
    // past its target, as the exact comparison shows.
    runFrames(13);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(end->transform()->position(), Vec3(0, 2, 0));
}

TEST_F(TweenTest, MoveToReachesTheWorldPositionUnderATurnedAndScaledParent) {
    engine::GameObject* parent = engine::GameObject::create("truck");
    parent->transform()->setPosition(Vec3(10, 0, 0));
    parent->transform()->setLocalEulerAngles(Vec3(0, 90, 0));
    parent->transform()->setLocalScale(Vec3(2));
    engine::GameObject* end = engine::GameObject::create("belt end", parent->transform());
    // The target is a world position, while the parent is shifted, turned and scaled by 2. The
    // height of 1, for example, has to become a local y of 0.5; writing the target as a local
    // position would end elsewhere.
    engine::Tweens::moveTo(end->transform(), Vec3(3, 1, -2), 0.25f);
    runFrames(13);
    EXPECT_TRUE(engine::nearlyEqual(end->transform()->position(), Vec3(3, 1, -2), 1e-4f));
}

TEST_F(TweenTest, ScaleToChangesTheLocalScale) {
    engine::GameObject* parent = engine::GameObject::create("panel");
    // Under this parent a world scale of 1 would be a local scale of 1/3, so the final local 1
    // shows which of the two is driven.
    parent->transform()->setLocalScale(Vec3(3));
    engine::GameObject* label = engine::GameObject::create("label", parent->transform());
    label->transform()->setLocalScale(Vec3(0.7f, 0.7f, 1));
    engine::Tweens::scaleTo(label->transform(), Vec3(1), 1);
    runFrames(50);
    EXPECT_EQ(label->transform()->localScale(), Vec3(1));
}

TEST_F(TweenTest, TweenOnADestroyedTargetIsDroppedWithAWarning) {
    // Opened before the tween is made, because the warning comes from the call itself and not from
    // a later frame.
    engine::LogCapture log;
    Handle<Tween> tween = engine::Tweens::scaleTo(nullptr, Vec3(1), 1);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Warning, "Tween: the target is already destroyed; the tween will not run"));
    runFrames(1);
    EXPECT_FALSE(tween);
}

// Uses no fixture, because TweenFixture asks for the current TweenSystem before a test begins, and
// here the context has to start without one.
TEST(TweenSystemTest, TheFirstTweenOfAContextMakesItsTweenSystemAndRunsInTheFrame) {
    // The new context becomes the current one: the object, the tween and the frames below all work
    // in it without being handed it.
    engine::EngineContext fresh;
    ASSERT_EQ(fresh.findPart<engine::TweenSystem>(), nullptr);
    auto* gauge = engine::GameObject::create("Gauge")->addComponent<Gauge>();
    tweenGauge(gauge, 1, 0.1f);
    ASSERT_NE(fresh.findPart<engine::TweenSystem>(), nullptr);
    // 0.1 s is five frames. Reaching 1 shows that a system made this late is stepped by runFrame()
    // too.
    for (int i = 0; i < 5; ++i) Runtime::get().runFrame(0.02);
    EXPECT_EQ(gauge->value, 1.0f);
}

}  // namespace
