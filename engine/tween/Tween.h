#pragma once
// A value animated in game time. Tweens are made through engine::Tweens and
// owned by the TweenSystem, which advances them after the timed routines.
// Each tween is bound to a target Object (a component, transform, game object
// or asset) and ends silently, without its completion, once that target is
// destroyed; whether the target is active does not matter. Hold a tween as
// Handle<Tween>: the handle tests null once the tween has ended.
#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenSystem;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // every second loop runs back from the end value to the start value
};

class Tween : public Object {
public:
    // Options, chained onto the creating call:
    //   Tweens::moveTo(t, p, 0.25f)->setEase(Ease::Linear)->setLoops(-1, LoopType::Yoyo);
    Tween* setEase(Ease ease);
    // Plays `count` loops in all; a negative count loops endlessly, 0 plays once.
    Tween* setLoops(int count, LoopType type = LoopType::Restart);
    // Called once, after the last loop; never for an endless or killed tween,
    // nor for one whose target was destroyed.
    Tween* onComplete(std::function<void()> callback);

    // Ends the tween where it stands, without its completion.
    void kill();

    float duration() const { return duration_; }

protected:
    Tween(Handle<Object> target, float duration);

    // begin() and apply() run only while the target lives.
    // Reads the start value. It runs at the tween's first advance, not at
    // its creation, so that a tween made in the frame in which an older
    // tween completes starts from what that completion left behind.
    virtual void begin() = 0;
    // Sets the value for `progress` (0 to 1, linear) within the current
    // loop, already mirrored on a backward yoyo loop; see eased().
    virtual void apply(float progress) = 0;
    float eased(float progress) const { return evaluateEase(ease_, progress); }

private:
    friend class TweenSystem;
    // Moves on to the game time `now`; false once the tween has ended.
    bool advance(double now);

    Handle<Object> target_;
    float duration_;
    Ease ease_ = defaultEase;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    std::function<void()> onComplete_;
    TweenSystem* system_ = nullptr;
    // The tween's time counts from its creation, like a routine's wait.
    double createdTime_;
    bool started_ = false;
    bool killed_ = false;
};

}  // namespace engine
