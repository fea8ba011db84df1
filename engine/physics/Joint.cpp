/*
 * Registers enabled joints with the physics world and builds the Bullet constraint for each joint
 * type. Enabling or disabling a joint only adds it to or removes it from the world;
 * createConstraint needs both bodies and their frames. It returns a raw new constraint, which the
 * caller must own.
 */
#include "engine/physics/Joint.h"

#include <cassert>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Joint::onEnable() { PhysicsWorld::get().addJoint(this); }

void Joint::onDisable() {
    // Unlike enabling, this accepts that there is no world, and then has nothing to unregister
    // from.
    if (PhysicsWorld* world = PhysicsWorld::instance()) world->removeJoint(this);
}

btTypedConstraint* HingeJoint::createConstraint(btRigidBody& own, btRigidBody& other, const btTransform& ownFrame,
                                                const btTransform& otherFrame) const {
    // Bullet's hinge turns about its frames' Z axis; ours about X (`axis`).
    assert(std::isfinite(lowerLimit) && std::isfinite(upperLimit) && "a hinge's limits are finite angles");
    // A quarter turn about Y takes (0, 0, 1) to (1, 0, 0). Multiplied on the right, it turns each
    // frame in place and leaves the anchor where it is.
    const btTransform zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto* hinge = new btHingeConstraint(own, other, ownFrame * zToX, otherFrame * zToX);
    // Without this call the hinge turns freely; -90 degrees becomes about -1.57 radians.
    if (useLimits) hinge->setLimit(btRadians(lowerLimit), btRadians(upperLimit));
    return hinge;
}

btTypedConstraint* ConeTwistJoint::createConstraint(btRigidBody& own, btRigidBody& other, const btTransform& ownFrame,
                                                    const btTransform& otherFrame) const {
    // No span is negative, so infinities cannot cancel and one check of the sum covers all three.
    assert(swingSpan1 >= 0 && swingSpan2 >= 0 && twistSpan >= 0 && std::isfinite(swingSpan1 + swingSpan2 + twistSpan) &&
           "a cone-twist joint's spans are finite, non-negative angles");
    // Bullet twists this constraint about its frames' X axis, so the frames need no turn here.
    auto* cone = new btConeTwistConstraint(own, other, ownFrame, otherFrame);
    cone->setLimit(btRadians(swingSpan1), btRadians(swingSpan2), btRadians(twistSpan));
    return cone;
}

btTypedConstraint* FixedJoint::createConstraint(btRigidBody& own, btRigidBody& other, const btTransform& ownFrame,
                                                const btTransform& otherFrame) const {
    return new btFixedConstraint(own, other, ownFrame, otherFrame);
}

}  // namespace engine
