// The primitive colliders' shapes.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {
// A collider's dimensions from code; a file's are refused beyond the same
// bounds when it is read (registerPhysicsComponents).
[[maybe_unused]] bool isSize(float size) { return std::isfinite(size) && size >= 0; }
}  // namespace

// The offset takes the signed scale while the extents take its absolute value, so mirroring an
// object moves the box to the other side without turning it inside out. A size of (2, 1, 4) under
// a scale of (1, -3, 1) gives half extents of (1, 1.5, 2).
void BoxCollider::describeShape(std::vector<ColliderShape>& out) const {
    assert(isSize(size.x) && isSize(size.y) && isSize(size.z) && "a box's size is finite and never negative");
    const Vec3 scale = worldScale();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.halfExtents = glm::abs(size * scale) * 0.5f;
    s.local.position = center * scale;
    out.push_back(s);
}

void SphereCollider::describeShape(std::vector<ColliderShape>& out) const {
    assert(isSize(radius) && "a sphere's radius is finite and never negative");
    const Vec3 scale = worldScale();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 under a scale of (1, 2, 1)
    // becomes 1.
    s.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
    s.local.position = center * scale;
    out.push_back(s);
}

void CapsuleCollider::describeShape(std::vector<ColliderShape>& out) const {
    assert(isSize(radius) && isSize(height) && "a capsule's radius and height are finite and never negative");
    assert(direction >= 0 && direction <= 2 && "a capsule's direction is 0 (X), 1 (Y) or 2 (Z)");
    const Vec3 scale = worldScale();
    // Asserts vanish in release builds, so the clamp is what keeps the scale lookups below in
    // range there.
    const int axis = std::clamp(direction, 0, 2);
    // The two axes square to the capsule's own, wrapping round: axis 2 looks at 0 and 1.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.axis = axis;
    s.radius = std::abs(radius) * across;
    // The height includes both round caps, the half height only the straight part: height 2 and
    // radius 0.5 unscaled leave 0.5. A capsule shorter than its caps stops at 0, which makes it a
    // sphere.
    s.halfHeight = std::max(std::abs(height) * scale[axis] * 0.5f - s.radius, 0.0f);
    s.local.position = center * scale;
    out.push_back(s);
}

void CylinderCollider::describeShape(std::vector<ColliderShape>& out) const {
    assert(isSize(radius) && isSize(height) && "a cylinder's radius and height are finite and never negative");
    assert(direction >= 0 && direction <= 2 && "a cylinder's direction is 0 (X), 1 (Y) or 2 (Z)");
    const Vec3 scale = worldScale();
    const int axis = std::clamp(direction, 0, 2);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Cylinder;
    s.axis = axis;
    s.radius = std::abs(radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // Flat ends add nothing to the length, so unlike the capsule no radius comes off: height 2
    // scaled by 1.5 gives 1.5.
    s.halfHeight = std::abs(height) * scale[axis] * 0.5f;
    s.local.position = center * scale;
    out.push_back(s);
}

}  // namespace engine
