#pragma once
// A call placed on a clip's timeline: at `time` seconds into the clip, the
// function named `functionName` is to be called on the animated object.
#include <string>

namespace engine {

struct AnimationEvent {
    float time = 0;
    std::string functionName;

    friend bool operator==(const AnimationEvent&, const AnimationEvent&) = default;
};

}  // namespace engine
