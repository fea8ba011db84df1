#pragma once
// Base of the joints that hold a ragdoll together. A joint sits on an object
// with a Rigidbody and connects it to `connectedBody` (or to the world when
// that is null). The joint's frame is `anchor` and `axis` in the own body's
// object space; the connected body's frame is taken from the poses of both
// bodies when the joint is built (at the next step after it is enabled).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class Rigidbody;

class Joint : public Component {
public:
    Handle<Rigidbody> connectedBody;
    Vec3 anchor{0};  // m, in the own body's object space
    Vec3 axis{1, 0, 0};
    // Whether the two connected bodies collide with each other.
    bool enableCollision = false;

    void onEnable() override;
    void onDisable() override;

    // The Bullet constraint between two built bodies; frames are in each body's space.
    virtual btTypedConstraint* createConstraint(btRigidBody& own, btRigidBody& other, const btTransform& ownFrame,
                                                const btTransform& otherFrame) const = 0;
};

}  // namespace engine
