#pragma once
// One convex piece of a collider, described in plain numbers so that the
// components need no Bullet headers. Dimensions already include the object's
// scale; `local` places the piece in the collider's frame.
#include <vector>

#include "engine/physics/BulletMath.h"

namespace engine {

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Cylinder, Hull };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f};    // Box
    float radius = 0.5f;       // Sphere, Capsule, Cylinder
    float halfHeight = 0.5f;   // Capsule: half the distance between the two cap centres; Cylinder: half its height
    int axis = 1;              // Capsule, Cylinder: 0 = X, 1 = Y, 2 = Z
    std::vector<Vec3> points;  // Hull
    Pose local;
};

}  // namespace engine
