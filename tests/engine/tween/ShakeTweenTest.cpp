/*
 * Shakes a car's position for two seconds and judges the offsets it leaves frame by frame. shake()
 * makes a new car, runs the tween to its end and returns one offset from the start for each of the
 * 100 frames; on the way it checks that the completion does not come early. The tests then look at
 * the bounds, the exact return to the start, the repetition after a runtime reset and the fading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenFixture.h"

namespace {

using engine::Vec3;

struct ShakeCase {
    const char* name;
    Vec3 strength;
    int vibrato;
    bool fadeOut;
    engine::Ease ease;
    friend void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }
};

class ShakeTweenTest : public TweenFixture, public ::testing::WithParamInterface<ShakeCase> {
protected:
    // Shakes a car standing at `start` for 2 s and returns its local offsets, one per frame.
    std::vector<Vec3> shake(const ShakeCase& c, const Vec3& start, int* completions) {
        engine::Transform* car = engine::GameObject::create("car")->transform();
        car->setLocalPosition(start);
        engine::Tweens::shakePosition(car, 2, c.strength, c.vibrato, 45, c.fadeOut)
            ->setEase(c.ease)
            ->onComplete([completions] { ++*completions; });
        std::vector<Vec3> offsets;
        for (int frame = 0; frame < 100; ++frame) {
            runFrames(1);
            offsets.push_back(car->localPosition() - start);
            // Index 99 is the 100th frame, where 100 * 0.02 s makes the full 2 s and the
            // completion is due. Before that the caller's counter must still be 0.
            if (frame < 99) {
                EXPECT_EQ(*completions, 0) << "frame " << frame + 1;
            }
        }
        return offsets;
    }
};

TEST_P(ShakeTweenTest, StaysWithinItsStrengthAndEndsExactlyAtTheStart) {
    const ShakeCase& c = GetParam();
    // Away from zero on each axis, so a shake that ended at the origin instead of the start would
    // fail.
    const Vec3 start(1, 2, 3);
    int completions = 0;
    const std::vector<Vec3> offsets = shake(c, start, &completions);
    Vec3 largest(0);
    for (size_t i = 0; i < offsets.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            // Each axis has its own bound. In UnevenAxes, z may move by up to 0.05 and, by the
            // last check of this test, must move by more than 0.01.
            EXPECT_LE(std::fabs(offsets[i][axis]), c.strength[axis] + 1e-5f) << "frame " << i + 1;
            largest[axis] = std::max(largest[axis], std::fabs(offsets[i][axis]));
        }
    }
    EXPECT_EQ(completions, 1);
    // Compared exactly: the last frame has to put the car back, also in the cases that do not fade
    // out.
    EXPECT_EQ(offsets.back(), Vec3(0));
    // It really shakes: every axis with a strength moves a fair part of it.
    for (int axis = 0; axis < 3; ++axis) EXPECT_GT(largest[axis], 0.2f * c.strength[axis]) << "axis " << axis;
}

// Ease::OutBack goes above 1, so the last case shows that such an overshoot does not carry the
// offsets past their strength.
INSTANTIATE_TEST_SUITE_P(Shakes, ShakeTweenTest,
                         ::testing::Values(ShakeCase{"CarBraking", Vec3(0.5f), 5, true, engine::defaultEase},
                                           ShakeCase{"UnevenAxes", Vec3(0.5f, 0.2f, 0.05f), 10, true,
                                                     engine::defaultEase},
                                           ShakeCase{"NoFadeOut", Vec3(0.5f), 5, false, engine::Ease::Linear},
                                           ShakeCase{"OvershootingEase", Vec3(0.3f), 8, false, engine::Ease::OutBack}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShakeTweenTest, RepeatsExactlyAfterAReset) {
    const ShakeCase c{"CarBraking", Vec3(0.5f), 5, true, engine::defaultEase};
    // One counter for each shake, because shake() expects 0 until its last frame; a shared one
    // would already stand at 1 in the second call.
    int completions[3] = {};
    const std::vector<Vec3> first = shake(c, Vec3(0), &completions[0]);
    // The reset must bring back the state that the offsets are drawn from. The third shake runs
    // without one and so goes on from the second.
    engine::Runtime::get().reset();
    const std::vector<Vec3> second = shake(c, Vec3(0), &completions[1]);
    EXPECT_EQ(first, second);
    const std::vector<Vec3> third = shake(c, Vec3(0), &completions[2]);
    EXPECT_NE(first, third);  // a later shake draws new offsets
}

TEST_F(ShakeTweenTest, FadesOutTowardsTheEnd) {
    const ShakeCase c{"CarBraking", Vec3(0.5f), 5, true, engine::defaultEase};
    int completions = 0;
    const std::vector<Vec3> offsets = shake(c, Vec3(0), &completions);
    float early = 0, late = 0;
    // Compares the longest offset of frames 1 to 25 with that of frames 76 to 100. The maximum is
    // taken because a shake can pass near the start at any moment, so single frames would tell
    // little.
    for (int i = 0; i < 25; ++i) {
        early = std::max(early, glm::length(offsets[i]));
        late = std::max(late, glm::length(offsets[75 + i]));
    }
    EXPECT_LT(late, 0.5f * early);
}

}  // namespace
