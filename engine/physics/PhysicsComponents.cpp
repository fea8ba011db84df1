/*
 * Tells the component registry which physics component types exist, under which names, and which
 * of their members can be set by name, some with an allowed range. Two templates first bind the
 * members that collider types share through Collider and joint types share through Joint. They
 * hand back the registry's binder, so the same statement can chain on what belongs to one type
 * alone. Rigidbody, RopeSolver and Rope share no such base here and are bound directly.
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

// T must derive from Collider, because the member pointers are Collider's. The binder stays typed
// on T, which is what lets a caller add a field such as a box's size.
template <class T>
FieldBinder<T> collider(const char* name) {
    return ComponentRegistry::add<T>(name)
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction, atLeast(0))
        .field("restitution", &Collider::restitution, atLeast(0))
        .field("pointerReach", &Collider::pointerReach, atLeast(0));
}

// T must derive from Joint. The axis needs no range or unit length: PhysicsWorld normalizes it
// when it builds the constraint, and takes x for one of almost no length.
template <class T>
FieldBinder<T> joint(const char* name) {
    return ComponentRegistry::add<T>(name)
        .field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("enableCollision", &Joint::enableCollision);
}

}  // namespace

// The ranges keep a file's values within what the components assert on.
void registerPhysicsComponents() {
    ComponentRegistry::add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag, atLeast(0))
        .field("angularDrag", &Rigidbody::angularDrag, atLeast(0))
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic);
    collider<BoxCollider>("BoxCollider").field("size", &BoxCollider::size, atLeast(0));
    collider<SphereCollider>("SphereCollider").field("radius", &SphereCollider::radius, atLeast(0));
    collider<CapsuleCollider>("CapsuleCollider")
        .field("radius", &CapsuleCollider::radius, atLeast(0))
        .field("height", &CapsuleCollider::height, atLeast(0))
        .field("direction", &CapsuleCollider::direction, between(0, 2));
    collider<CylinderCollider>("CylinderCollider")
        .field("radius", &CylinderCollider::radius, atLeast(0))
        .field("height", &CylinderCollider::height, atLeast(0))
        .field("direction", &CylinderCollider::direction, between(0, 2));
    collider<MeshCollider>("MeshCollider").field("convex", &MeshCollider::convex);
    joint<HingeJoint>("HingeJoint")
        .field("useLimits", &HingeJoint::useLimits)
        .field("lowerLimit", &HingeJoint::lowerLimit)
        .field("upperLimit", &HingeJoint::upperLimit);
    joint<ConeTwistJoint>("ConeTwistJoint")
        .field("swingSpan1", &ConeTwistJoint::swingSpan1, atLeast(0))
        .field("swingSpan2", &ConeTwistJoint::swingSpan2, atLeast(0))
        .field("twistSpan", &ConeTwistJoint::twistSpan, atLeast(0));
    // Has no fields beyond the shared joint ones, so the returned binder is dropped.
    joint<FixedJoint>("FixedJoint");
    ComponentRegistry::add<RopeSolver>("RopeSolver")
        .field("gravity", &RopeSolver::gravity)
        .field("iterations", &RopeSolver::iterations, atLeast(1));
    // The two lower bounds differ at zero: a length of 0 is within its range, a radius of 0 is
    // not.
    ComponentRegistry::add<Rope>("Rope")
        .field("anchor", &Rope::anchor)
        .field("freeEnd", &Rope::freeEnd)
        .field("segmentCount", &Rope::segmentCount, atLeast(1))
        .field("radius", &Rope::radius, above(0))
        .field("length", &Rope::length, atLeast(0));
}

}  // namespace engine
