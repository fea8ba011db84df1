/*
 * Adds or clears events on the clips of an animator's controller. The public methods walk the
 * clips through one shared loop, and both ways of placing an event end in AddEvent, which refuses
 * a second event for the same function.
 */
#include "game/framework/AnimatorEx.h"

#include <algorithm>

namespace {

// Does nothing for a null animator or one without a controller, so the callers need no check.
template <class Visit>
void forEachClip(engine::Animator* animator, Visit&& visit) {
    if (!animator || !animator->runtimeAnimatorController) return;
    for (engine::AnimationClip& clip : animator->runtimeAnimatorController->animationClips) visit(clip);
}

}  // namespace

void AnimatorEx::ClearAllAnimationEvent(engine::Animator* animator) {
    forEachClip(animator, [](engine::AnimationClip& clip) { clip.clearEvents(); });
}

void AnimatorEx::SetAnimEventByPercentage(engine::Animator* animator, const std::string& clipName, float percentage,
                                          const std::string& EventName) {
    forEachClip(animator, [&](engine::AnimationClip& clip) {
        // A percentage of 0.5 on a clip 2 seconds long puts the event at 1 second.
        if (clip.name() == clipName) AddEvent(clip, {clip.length() * percentage, EventName});
    });
}

void AnimatorEx::SetAnimEventByTime(engine::Animator* animator, const std::string& clipName, float time,
                                    const std::string& EventName) {
    forEachClip(animator, [&](engine::AnimationClip& clip) {
        if (clip.name() == clipName) AddEvent(clip, {time, EventName});
    });
}

// Only the function name is compared, not the time: placing a present event at another time leaves
// it where it was. To move it, clear the events first.
void AnimatorEx::AddEvent(engine::AnimationClip& clip, engine::AnimationEvent event) {
    const bool present = std::any_of(clip.events().begin(), clip.events().end(), [&](const engine::AnimationEvent& e) {
        return e.functionName == event.functionName;
    });
    if (!present) clip.addEvent(std::move(event));
}
