#pragma once
// The clips an animator can play. A controller is shared by every animator
// made from the same asset, so a change to its clips' events reaches them all.
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimatorController {
    std::vector<AnimationClip> animationClips;
};

}  // namespace engine
