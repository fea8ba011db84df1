#pragma once
// How many canvas pixels per CSS pixel the browser draws: the device's
// ratio, up to 3, for as long as frames keep up with a 60 Hz screen. When
// the median frame of a measured second takes longer than 17 ms, the ratio
// steps down by a half (never below 1) and the next second is measured
// afresh, after the resized frames have settled. Frames longer than a
// quarter of a second (a hidden tab, a lost context, a level loading) say
// nothing about drawing and are not counted. It never steps back up: a
// ratio that did not keep up once would only make the picture flicker
// between two sizes.
#include <vector>

namespace cinch {

class PixelRatioGovernor {
public:
    static constexpr double kMaxRatio = 3;
    static constexpr double kMinRatio = 1;
    static constexpr double kStep = 0.5;
    static constexpr double kBudgetMilliseconds = 17;
    static constexpr double kIgnoredMilliseconds = 250;
    static constexpr int kMeasuredFrames = 60;
    static constexpr int kSettlingFrames = 30;

    // `deviceRatio`: what the screen has (capped at kMaxRatio here).
    explicit PixelRatioGovernor(double deviceRatio);

    double ratio() const { return ratio_; }
    // One frame's wall time; true when the ratio changed with it.
    bool frameTook(double milliseconds);

private:
    double ratio_;
    int settling_ = kSettlingFrames;
    std::vector<double> measured_;
};

}  // namespace cinch
