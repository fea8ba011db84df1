#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  // m (scaled with the object's largest scale)

    void describeShape(std::vector<ColliderShape>& out) const override;
};

}  // namespace engine
