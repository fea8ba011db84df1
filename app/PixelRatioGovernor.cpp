/*
 * Lowers the pixel ratio one step whenever the median of a batch of frame times exceeds the
 * budget, returning true when it changed.
 */
#include "app/PixelRatioGovernor.h"

#include <algorithm>

namespace cinch {

PixelRatioGovernor::PixelRatioGovernor(double deviceRatio) : ratio_(std::min(deviceRatio, kMaxRatio)) {
    measured_.reserve(kMeasuredFrames);
}

bool PixelRatioGovernor::frameTook(double milliseconds) {
    // Overlong frames are neither measured nor counted as settling.
    if (ratio_ <= kMinRatio || milliseconds > kIgnoredMilliseconds) return false;
    if (settling_ > 0) {
        --settling_;
        return false;
    }
    measured_.push_back(milliseconds);
    if (measured_.size() < kMeasuredFrames) return false;
    auto middle = measured_.begin() + kMeasuredFrames / 2;
    // With the median, a few slow frames cannot lower the ratio.
    std::nth_element(measured_.begin(), middle, measured_.end());
    const bool tooSlow = *middle > kBudgetMilliseconds;
    measured_.clear();
    if (!tooSlow) return false;
    ratio_ = std::max(kMinRatio, ratio_ - kStep);
    settling_ = kSettlingFrames;
    return true;
}

}  // namespace cinch
