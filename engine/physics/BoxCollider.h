/*
 * A collider shaped as a box, one unit along each side by default.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    Vec3 size{1};

    void describeShape(std::vector<ColliderShape>& out) const override;
};

}  // namespace engine
