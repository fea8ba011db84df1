#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vec3 size{1};  // m, edge to edge, in the object's axes (scaled with it)

    void describeShape(std::vector<ColliderShape>& out) const override;
};

}  // namespace engine
