#include "engine/tween/RotationTween.h"

#include "engine/core/Transform.h"

namespace engine {

RotationTween::RotationTween(Transform* transform, const Vec3& localEulerDegrees, float duration)
    : Tween(transform, duration), transform_(transform), end_(quatFromEuler(localEulerDegrees)) {}

void RotationTween::begin() {
    start_ = transform_->localRotation();
    // q and -q are the same rotation; pick the one on the shorter arc.
    if (glm::dot(start_, end_) < 0) end_ = -end_;
}

void RotationTween::apply(float progress) {
    const float k = eased(progress);
    if (k == 0) {
        transform_->setLocalRotation(start_);
    } else if (k == 1) {
        transform_->setLocalRotation(end_);
    } else {
        transform_->setLocalRotation(glm::slerp(start_, end_, k));
    }
}

}  // namespace engine
