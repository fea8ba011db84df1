#pragma once
// Helpers that place animation events on the clips of an animator's
// controller. The controller is shared, so every animator using it sees the
// change. An animator without a controller is left alone.
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"

class AnimatorEx {
public:
    AnimatorEx() = delete;

    static void ClearAllAnimationEvent(engine::Animator* animator);
    // At `percentage` (0 to 1) of the length of every clip named `clipName`.
    static void SetAnimEventByPercentage(engine::Animator* animator, const std::string& clipName, float percentage,
                                         const std::string& EventName);
    // At `time` seconds into every clip named `clipName`.
    static void SetAnimEventByTime(engine::Animator* animator, const std::string& clipName, float time,
                                   const std::string& EventName);
    // Unless the clip already calls a function of that name.
    static void AddEvent(engine::AnimationClip& clip, engine::AnimationEvent event);
};
