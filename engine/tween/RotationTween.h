#pragma once
// Turns a transform's local rotation to a target given in Euler angles, the
// shortest way: along the shorter arc between the start and the target
// rotation, whatever angles they were written with (350° to 10° about Z
// passes through 0°; 0° to -170° turns clockwise).
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

class RotationTween final : public Tween {
public:
    RotationTween(Transform* transform, const Vec3& localEulerDegrees, float duration);

private:
    void begin() override;
    void apply(float progress) override;

    Transform* transform_;  // the target: valid whenever begin() and apply() run
    Quat start_{1, 0, 0, 0};
    Quat end_;
};

}  // namespace engine
