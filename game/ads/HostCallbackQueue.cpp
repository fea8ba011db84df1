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
        batch.swap(pending_);
    }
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
