#include "app/PixelRatioGovernor.h"

#include <gtest/gtest.h>

namespace cinch {
namespace {

// Frames of `milliseconds` until the ratio changes; how many that took, or
// -1 when it did not change within `limit`.
int framesUntilAStep(PixelRatioGovernor& governor, double milliseconds, int limit = 1000) {
    for (int frame = 1; frame <= limit; ++frame) {
        if (governor.frameTook(milliseconds)) return frame;
    }
    return -1;
}

constexpr int kSecond = PixelRatioGovernor::kSettlingFrames + PixelRatioGovernor::kMeasuredFrames;

TEST(PixelRatioGovernorTest, KeepsTheDevicesRatioUpToThreeWhileFramesKeepUp) {
    for (const double device : {1.0, 2.0, 2.75, 3.0, 4.0}) {
        PixelRatioGovernor governor(device);
        EXPECT_EQ(framesUntilAStep(governor, 16.7), -1) << device;
        EXPECT_EQ(governor.ratio(), std::min(device, 3.0)) << device;
    }
}

TEST(PixelRatioGovernorTest, SlowFramesStepTheRatioDownByHalvesToOne) {
    PixelRatioGovernor governor(3);
    EXPECT_EQ(framesUntilAStep(governor, 25), kSecond);
    EXPECT_EQ(governor.ratio(), 2.5);
    // Each step measures afresh once the resized frames have settled.
    EXPECT_EQ(framesUntilAStep(governor, 25), kSecond);
    EXPECT_EQ(governor.ratio(), 2.0);
    framesUntilAStep(governor, 25);
    framesUntilAStep(governor, 25);
    EXPECT_EQ(governor.ratio(), 1.0);
    EXPECT_EQ(framesUntilAStep(governor, 40), -1);
    EXPECT_EQ(governor.ratio(), 1.0);
}

TEST(PixelRatioGovernorTest, TheMedianFrameDecidesSoSpikesAndPausesDoNotStepDown) {
    PixelRatioGovernor spikes(3);
    int frame = 0;
    // Two frames of three keep up: a loaded level's hitches, a busy tab.
    EXPECT_FALSE([&] {
        for (; frame < 10 * kSecond; ++frame) {
            if (spikes.frameTook(frame % 3 == 0 ? 60 : 14)) return true;
        }
        return false;
    }());
    EXPECT_EQ(spikes.ratio(), 3.0);

    // Frames of a hidden tab or a lost context are no measure at all.
    PixelRatioGovernor paused(2);
    EXPECT_EQ(framesUntilAStep(paused, 1000, 10 * kSecond), -1);
    EXPECT_EQ(paused.ratio(), 2.0);
}

}  // namespace
}  // namespace cinch
