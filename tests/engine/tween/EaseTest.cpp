/*
 * Checks ease curves by sampling evaluateEase(). Each case in the table goes through two tests:
 * one compares both ends exactly and three points between them with known values, the other walks
 * the curve in steps of 0.01 to see that it does not turn back. Ease::OutBack is treated apart,
 * since it rises past 1 before it settles.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;

struct EaseCase {
    Ease ease;
    const char* name;
    // Values at t = 0.25, 0.5 and 0.75. For InOutCubic the first half is 4 * t^3, so a quarter
    // gives 4 * 0.015625 = 0.0625, and by symmetry three quarters gives 0.9375.
    float quarter, half, threeQuarters;
    // GoogleTest calls this to show a case by its name instead of its raw bytes.
    friend void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }
};

class EaseShapeTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseShapeTest, StartsAndEndsExactlyAndHasItsShapeBetween) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(engine::evaluateEase(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(engine::evaluateEase(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(engine::evaluateEase(c.ease, 0.25f), c.quarter, 1e-5f);
    EXPECT_NEAR(engine::evaluateEase(c.ease, 0.5f), c.half, 1e-5f);
    EXPECT_NEAR(engine::evaluateEase(c.ease, 0.75f), c.threeQuarters, 1e-5f);
}

TEST_P(EaseShapeTest, NeverStepsBackExceptToSettleAfterAnOvershoot) {
    const EaseCase& c = GetParam();
    float previous = 0;
    float peak = 0;
    for (int i = 1; i <= 100; ++i) {
        const float value = engine::evaluateEase(c.ease, float(i) / 100);
        // This curve falls after its peak, so only the peak is checked: about 1.1 near t = 0.58.
        if (c.ease == Ease::OutBack) {
            peak = std::max(peak, value);
        } else {
            EXPECT_GE(value, previous) << "at " << i;
        }
        previous = value;
    }
    if (c.ease == Ease::OutBack) {
        EXPECT_GT(peak, 1.09f);
    }
}

INSTANTIATE_TEST_SUITE_P(AllEases, EaseShapeTest,
                         ::testing::Values(EaseCase{Ease::Linear, "Linear", 0.25f, 0.5f, 0.75f},
                                           EaseCase{Ease::InQuad, "InQuad", 0.0625f, 0.25f, 0.5625f},
                                           EaseCase{Ease::OutQuad, "OutQuad", 0.4375f, 0.75f, 0.9375f},
                                           EaseCase{Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f, 0.875f},
                                           EaseCase{Ease::InCubic, "InCubic", 0.015625f, 0.125f, 0.421875f},
                                           EaseCase{Ease::OutCubic, "OutCubic", 0.578125f, 0.875f, 0.984375f},
                                           EaseCase{Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f, 0.9375f},
                                           EaseCase{Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f, 1.0641366f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
