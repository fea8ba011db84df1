#pragma once
// Host callbacks may arrive on any thread the host uses; game state is only
// touched on the main thread. The host side posts here and the main thread
// runs what was posted early in its next frame.
#include <deque>
#include <functional>
#include <mutex>

class HostCallbackQueue {
public:
    // Any thread.
    void post(std::function<void()> callback);
    // Main thread: runs, in order, what was posted before the call; what the
    // callbacks post runs at the next call. A callback that throws is logged
    // and the rest still run.
    void runPending();
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};
