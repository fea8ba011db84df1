#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr uint32_t kSeed = 20240601;
}  // namespace

TweenSystem::TweenSystem() : seeds_(kSeed) { Runtime::get().addSystem(this); }

TweenSystem::~TweenSystem() { Runtime::get().removeSystem(this); }

Tween* TweenSystem::add(std::unique_ptr<Tween> tween) {
    if (!tween->target_) Log::warning("Tween: the target is already destroyed; the tween will not run");
    tween->system_ = this;
    tweens_.push_back(std::move(tween));
    return tweens_.back().get();
}

void TweenSystem::kill(Tween* tween) {
    // Its own advance() is still on the call stack, so destroying it here would free the object
    // under it. The mark makes the pass drop it afterwards.
    if (tween == running_) {
        tween->killed_ = true;
        return;
    }
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [&](const auto& t) { return t.get() == tween; });
    if (it == tweens_.end()) return;
    if (advancing_) {
        it->reset();  // the slot is dropped after the pass
    } else {
        tweens_.erase(it);
    }
}

void TweenSystem::advance(float dt) {
    // A time scale of 0 holds every tween as it is; only orphans go.
    if (dt <= 0) {
        std::erase_if(tweens_, [](const auto& t) { return !t->target_; });
        return;
    }
    const double now = Time::time();
    advancing_ = true;
    // Tweens made by completions during this pass wait for the next frame.
    const size_t count = tweens_.size();
    // Indexed, since a callback's add() may reallocate the vector; the tweens themselves stay put
    // on the heap.
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        if (!tween) continue;
        running_ = tween;
        const bool goesOn = tween->advance(now);
        running_ = nullptr;
        // killed_ is tested as well because a kill from a setter in mid-loop still lets advance()
        // return true.
        if (!goesOn || tween->killed_) tweens_[i].reset();
    }
    advancing_ = false;
    std::erase_if(tweens_, [](const auto& t) { return !t; });
}

void TweenSystem::reset() {
    tweens_.clear();
    seeds_.seed(kSeed);
}

}  // namespace engine
