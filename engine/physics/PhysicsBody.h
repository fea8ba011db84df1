#pragma once
// One Bullet rigid body as the physics world keeps it: a Rigidbody with its
// compound, or one collider-only object (a static or moving collider, or a
// trigger volume), which Bullet simulates as a kinematic body. Internal to
// engine/physics.
#include <cassert>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class PhysicsBody {
public:
    Handle<Rigidbody> rigidbody;  // null for a collider-only object
    Handle<Transform> frame;      // what a kinematic body follows
    // The collider of each compound child, or the single collider of a plain shape.
    std::vector<Handle<Collider>> pieces;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the last one is the body's shape
    std::unique_ptr<btRigidBody> body;
    bool compound = false;
    bool trigger = false;
    bool kinematic = true;
    int depth = 0;  // in the hierarchy: parents are written back before their children
    bool reshape = false;         // the compound is rebuilt at the next sync
    bool movedByScript = false;   // a kinematic Rigidbody moved by movePosition this step
    // The Rigidbody's fields as last given to Bullet.
    float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
    bool appliedGravity = true;

    // Kinematic motion over the current step, from `last` to `target`.
    Pose last, target;
    bool moving = false;
    btVector3 linearVelocity{0, 0, 0};   // m/s
    btVector3 angularVelocity{0, 0, 0};  // rad/s

    // Bullet names no child (-1) for a plain shape.
    Collider* colliderAt(int childIndex) const {
        assert((pieces.empty() || childIndex < int(pieces.size())) &&
               "a compound has a collider for each of its children");
        if (pieces.empty()) return nullptr;
        const size_t i = compound && childIndex >= 0 && size_t(childIndex) < pieces.size() ? size_t(childIndex) : 0;
        return pieces[i].get();
    }
    btCollisionShape* shape() const { return shapes.empty() ? nullptr : shapes.back().get(); }
};

}  // namespace engine
