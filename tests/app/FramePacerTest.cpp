#include <gtest/gtest.h>

#include <vector>

#include "app/FramePacer.h"
#include "engine/core/Log.h"

namespace {

using cinch::FramePacer;

// Frames of `work` seconds each (the frame and its swap), with the waits the
// pacer asks for, on a made-up clock. Returns the frames' start times.
std::vector<double> run(FramePacer& pacer, const std::vector<double>& work) {
    double now = 0;
    pacer.restart(now);
    std::vector<double> starts;
    for (double w : work) {
        starts.push_back(now);
        now += w;
        now += pacer.frameEnded(now);
    }
    starts.push_back(now);
    return starts;
}

TEST(FramePacerTest, CapsTheFrameRateAtTheRefreshOnlyWhenTheSwapDoesNotWait) {
    const struct {
        const char* what;
        int refreshHz;
        bool swapWaits;
        double work;  // seconds per frame, swap included
        bool paced;   // after 300 frames
        double framesPerSecond;
    } cases[] = {
        {"interval refused, refresh unknown: 60 Hz", 0, false, 0.001, true, 60},
        {"interval refused, 144 Hz display", 144, false, 0.001, true, 144},
        {"interval accepted but the swap returns at once", 60, true, 0.001, true, 60},
        {"the swap waits for the refresh", 60, true, 1 / 60.0, false, 60},
        {"frames slower than the refresh", 60, false, 0.030, true, 1 / 0.030},
        // Faster than the refresh but not by half: taken for a swap that waits.
        {"interval accepted, frames of 10 ms", 60, true, 0.010, false, 100},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        FramePacer pacer(c.refreshHz, c.swapWaits);
        const std::vector<double> starts = run(pacer, std::vector<double>(300, c.work));
        EXPECT_EQ(pacer.pacing(), c.paced) << c.what;
        // The rate once the pacer has settled: the last 200 frames.
        const double rate = 200 / (starts.back() - starts[starts.size() - 201]);
        EXPECT_NEAR(rate, c.framesPerSecond, c.framesPerSecond * 1e-6) << c.what;
    }
}

TEST(FramePacerTest, PacesAfterThirtyFastFramesInARowAndSaysSo) {
    engine::LogCapture log;
    FramePacer pacer(60, true);
    std::vector<double> work(29, 0.001);
    work.push_back(0.020);  // one slow frame starts the count again
    work.insert(work.end(), 40, 0.001);
    const std::vector<double> starts = run(pacer, work);
    // Frames 0-29 and the next 29 fast ones run unpaced; the 30th in a row is the first paced.
    EXPECT_NEAR(starts[59] - starts[58], 0.001, 1e-9);
    EXPECT_NEAR(starts[60] - starts[59], 1 / 60.0, 1e-9);
    EXPECT_NEAR(starts[70] - starts[69], 1 / 60.0, 1e-9);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text, "[window] swaps come back faster than the 60 Hz refresh: frames paced to it");
}

TEST(FramePacerTest, ALateFrameIsNotMadeUpWithABurstOfShortOnes) {
    FramePacer pacer(0, false);
    const std::vector<double> starts = run(pacer, {0.001, 0.001, 0.100, 0.001, 0.001, 0.001});
    EXPECT_NEAR(starts[3] - starts[2], 0.100, 1e-9);
    for (size_t i = 4; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 1 / 60.0, 1e-9) << i;
}

TEST(FramePacerTest, ARestartBeginsANewRhythm) {
    FramePacer pacer(0, false);
    pacer.restart(0);
    EXPECT_NEAR(pacer.frameEnded(0.001), 1 / 60.0 - 0.001, 1e-9);
    // Hidden for ten seconds: the next frame is paced from when it began.
    pacer.restart(10);
    EXPECT_NEAR(pacer.frameEnded(10.002), 1 / 60.0 - 0.002, 1e-9);
}

}  // namespace
