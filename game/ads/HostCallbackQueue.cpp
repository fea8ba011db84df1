/*
 * Moves work from host threads to one game thread. A run takes the whole pending list under the
 * lock and calls it after releasing the lock, so posting is not held up by a running callback.
 */
#include "game/ads/HostCallbackQueue.h"

#include "engine/core/Log.h"

void HostCallbackQueue::post(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(callback));
}

void HostCallbackQueue::runPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        if (!owner_) owner_ = std::this_thread::get_id();
        // Checked before the swap, so a refused call leaves the pending callbacks in place.
        if (*owner_ != std::this_thread::get_id()) {
            engine::Log::error("Host callbacks were asked to run off the main thread; they wait for the main thread");
            return;
        }
        batch.swap(pending_);
    }
    // The mutex is not recursive: a callback that posts would deadlock if the lock were still held
    // here.
    for (auto& callback : batch) {
        try {
            callback();
        } catch (const std::exception& error) {
            engine::Log::error(error.what());
        }
    }
}

size_t HostCallbackQueue::size() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}
