#pragma once
// Host callbacks may arrive on any thread the host uses; game state is only
// touched on the main thread. The host side posts here and the main thread
// runs what was posted early in its next frame.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class HostCallbackQueue {
public:
    // Any thread.
    void post(std::function<void()> callback);
    // Main thread: runs, in order, what was posted before the call; what the
    // callbacks post runs at the next call. A callback that throws is logged
    // and the rest still run. The thread of the first call is the one that
    // may run callbacks; a call from any other thread is refused with an
    // error and runs nothing, so game state is never touched off it.
    void runPending();
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    std::optional<std::thread::id> owner_;
};
