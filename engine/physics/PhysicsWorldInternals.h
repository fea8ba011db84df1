#pragma once
// What the physics world's source files share: the records it keeps for
// joints and belt cables, pose arithmetic and the walk over a body's convex
// pieces. Internal to engine/physics.
#include <memory>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "engine/physics/CableConstraint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct PhysicsWorld::JointRecord {
    Handle<Joint> joint;
    std::unique_ptr<btTypedConstraint> constraint;
    PhysicsBody* own = nullptr;
    PhysicsBody* other = nullptr;
};

struct PhysicsWorld::CableRecord {
    Handle<Collider> collider;
    PhysicsBody* rope = nullptr;
    PhysicsBody* first = nullptr;
    PhysicsBody* last = nullptr;
    std::unique_ptr<CableConstraint> constraint;
};

inline Pose worldPose(const Transform* t) { return {t->position(), t->rotation()}; }

inline Pose relative(const Pose& parent, const Pose& child) {
    const Quat inverse = glm::inverse(parent.rotation);
    return {inverse * (child.position - parent.position), glm::normalize(inverse * child.rotation)};
}

inline Pose compose(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
}

inline Pose interpolate(const Pose& a, const Pose& b, float t) {
    return {a.position + (b.position - a.position) * t, glm::slerp(a.rotation, b.rotation, t)};
}

// The Bullet shape of one described collider piece.
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s);

// Calls visit(shape, world transform, collider) for each convex piece of the body.
template <class Visit>
void forEachPiece(const PhysicsBody& body, Visit&& visit) {
    btCollisionShape* shape = body.shape();
    if (!shape || !body.body) return;
    const btTransform& world = body.body->getWorldTransform();
    if (body.compound) {
        auto* compound = static_cast<btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            visit(compound->getChildShape(i), world * compound->getChildTransform(i), body.colliderAt(i));
        }
    } else if (shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) {
        visit(shape, world, body.colliderAt(0));
    }
}

}  // namespace engine
