#pragma once
// A round collider with flat ends, for what is round and flat (a drum): it
// stands on an end, and on its side it rolls.
#include "engine/physics/Collider.h"

namespace engine {

class CylinderCollider final : public Collider {
public:
    float radius = 0.5f;  // m
    float height = 1.0f;  // m, end to end
    int direction = 1;  // the axis: 0 = X, 1 = Y, 2 = Z

    void describeShape(std::vector<ColliderShape>& out) const override;
};

}  // namespace engine
