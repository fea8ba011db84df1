#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  // m
    float height = 2.0f;  // m, end to end, caps included
    int direction = 1;    // the long axis: 0 = X, 1 = Y, 2 = Z

    void describeShape(std::vector<ColliderShape>& out) const override;
};

}  // namespace engine
