/*
 * Ties the physics component types to the names and fields through which they can be created and
 * filled from data. Each registration adds a type under its name and then chains one call per
 * field, pairing a string with a pointer to the member. What colliders share, and what joints
 * share, is bound by two helper templates that hand back the binder, so a type's own fields are
 * chained on after them. The strings are what data refers to: change one, and data written with
 * the old name no longer matches.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Binds the fields declared in Collider for the concrete type T. The result must be the binder of
// T, not of Collider, so that the caller can go on with members such as BoxCollider::size.
template <class T>
FieldBinder<T> collider(const char* name) {
    return ComponentRegistry::add<T>(name)
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("restitution", &Collider::restitution)
        .field("pointerReach", &Collider::pointerReach);
}

// The same for Joint's fields; a limit or a span belongs to one joint type and is bound by the
// caller.
template <class T>
FieldBinder<T> joint(const char* name) {
    return ComponentRegistry::add<T>(name)
        .field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("enableCollision", &Joint::enableCollision);
}

}  // namespace

void registerPhysicsComponents() {
    ComponentRegistry::add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic);
    collider<BoxCollider>("BoxCollider").field("size", &BoxCollider::size);
    collider<SphereCollider>("SphereCollider").field("radius", &SphereCollider::radius);
    collider<CapsuleCollider>("CapsuleCollider")
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    collider<CylinderCollider>("CylinderCollider")
        .field("radius", &CylinderCollider::radius)
        .field("height", &CylinderCollider::height)
        .field("direction", &CylinderCollider::direction);
    collider<MeshCollider>("MeshCollider").field("convex", &MeshCollider::convex);
    joint<HingeJoint>("HingeJoint")
        .field("useLimits", &HingeJoint::useLimits)
        .field("lowerLimit", &HingeJoint::lowerLimit)
        .field("upperLimit", &HingeJoint::upperLimit);
    joint<ConeTwistJoint>("ConeTwistJoint")
        .field("swingSpan1", &ConeTwistJoint::swingSpan1)
        .field("swingSpan2", &ConeTwistJoint::swingSpan2)
        .field("twistSpan", &ConeTwistJoint::twistSpan);
    // Nothing is chained on here: only the shared joint fields are bound.
    joint<FixedJoint>("FixedJoint");
    ComponentRegistry::add<RopeSolver>("RopeSolver")
        .field("gravity", &RopeSolver::gravity)
        .field("iterations", &RopeSolver::iterations);
    ComponentRegistry::add<Rope>("Rope")
        .field("anchor", &Rope::anchor)
        .field("freeEnd", &Rope::freeEnd)
        .field("segmentCount", &Rope::segmentCount)
        .field("radius", &Rope::radius)
        .field("length", &Rope::length);
}

}  // namespace engine
