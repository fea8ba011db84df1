#include "app/FramePacer.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace cinch {

FramePacer::FramePacer(int refreshHz, bool swapWaits) : pacing_(!swapWaits) {
    setRefresh(refreshHz);
    if (pacing_) {
        engine::Log::info(engine::format("[window] vertical sync refused: frames paced to {0} Hz", 1 / interval_));
    }
}

void FramePacer::setRefresh(int refreshHz) { interval_ = 1.0 / (refreshHz > 0 ? refreshHz : kUnknownRefreshHz); }

void FramePacer::restart(double now) {
    frameBegan_ = now;
    started_ = true;
    fastFrames_ = 0;
}

double FramePacer::frameEnded(double now) {
    if (!started_) restart(now);
    const double length = now - frameBegan_;
    if (!pacing_) {
        fastFrames_ = length < interval_ / 2 ? fastFrames_ + 1 : 0;
        if (fastFrames_ >= kFastFramesToPace) {
            pacing_ = true;
            engine::Log::info(engine::format(
                "[window] swaps come back faster than the {0} Hz refresh: frames paced to it", 1 / interval_));
        }
    }
    if (!pacing_) {
        frameBegan_ = now;
        return 0;
    }
    // The next frame begins one interval after this one began. A frame that
    // ran late starts the rhythm again from now rather than being caught up
    // with a burst of short ones.
    const double next = std::max(frameBegan_ + interval_, now);
    frameBegan_ = next;
    return next - now;
}

}  // namespace cinch
