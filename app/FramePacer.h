#pragma once
// Keeps a window's frame rate at the display's refresh when the swap does
// not: when vertical sync is refused (Xvfb), or when swaps come back much
// faster than the refresh (a driver that accepts the interval and ignores
// it), the rest of each frame is waited out. Without it the game renders
// as fast as it can, keeping several cores busy on a still home panel.
// Game time does not depend on it: the runtime gets each frame's measured
// length, and its fixed physics step decouples the simulation from the
// frame rate.
namespace cinch {

class FramePacer {
public:
    // Where the display does not say.
    static constexpr double kUnknownRefreshHz = 60;
    // A swap that waits for the refresh leaves frames of about one refresh
    // interval; this many frames in a row under half of it mean it does not.
    static constexpr int kFastFramesToPace = 30;

    // `refreshHz` 0: unknown. `swapWaits`: the driver accepted the swap interval.
    FramePacer(int refreshHz, bool swapWaits);

    // The frame that began at the last call (or restart) ended at `now`;
    // returns how many seconds to wait before the next one begins.
    double frameEnded(double now);
    // After an idle spell (a hidden window): the next frame begins a new rhythm.
    void restart(double now);
    // The display moved or changed its mode; 0: unknown.
    void setRefresh(int refreshHz);

    bool pacing() const { return pacing_; }
    double interval() const { return interval_; }

private:
    double interval_ = 1 / kUnknownRefreshHz;
    bool pacing_;
    int fastFrames_ = 0;
    double frameBegan_ = 0;
    bool started_ = false;
};

}  // namespace cinch
