#pragma once
// The component that ties a scene object to its animation controller. It
// holds the clips and their events; playing them is not needed yet.
#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    // Null when the object has no controller.
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
};

}  // namespace engine
