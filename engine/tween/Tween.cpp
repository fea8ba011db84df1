#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {
// The runtime's margin for waits: a tween ends in the same frame as a wait
// of the same length begun with it, also when game time sums to a hair less.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

Tween::Tween(Handle<Object> target, float duration)
    : target_(target), duration_(duration), createdTime_(Time::time()) {}

Tween* Tween::setEase(Ease ease) {
    ease_ = ease;
    return this;
}

Tween* Tween::setLoops(int count, LoopType type) {
    loops_ = count < 0 ? -1 : std::max(count, 1);
    loopType_ = type;
    return this;
}

Tween* Tween::onComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return this;
}

void Tween::kill() {
    if (system_) system_->kill(this);
}

bool Tween::advance(double now) {
    if (!target_) return false;
    if (!started_) {
        started_ = true;
        begin();
        if (!target_) return false;
    }
    const double elapsed = now - createdTime_;

    // A tween without duration lands on its end value at once, loops or not.
    const bool finished = duration_ <= 0 || (loops_ > 0 && elapsed + kTimeEpsilon >= double(duration_) * loops_);
    if (finished) {
        const bool endsBackward = duration_ > 0 && loopType_ == LoopType::Yoyo && loops_ % 2 == 0;
        apply(endsBackward ? 0.0f : 1.0f);
        if (!target_ || killed_) return false;
        // Moved out so that it runs once even if the callback re-enters.
        if (auto callback = std::move(onComplete_)) callback();
        return false;
    }

    const double position = elapsed / duration_;
    const double loop = std::floor(position);
    float progress = float(position - loop);
    if (loopType_ == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) progress = 1 - progress;
    apply(progress);
    return bool(target_);
}

}  // namespace engine
