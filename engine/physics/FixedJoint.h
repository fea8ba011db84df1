#pragma once
// Holds the two bodies in their relative pose of the moment it was built.
#include "engine/physics/Joint.h"

namespace engine {

class FixedJoint final : public Joint {
public:
    btTypedConstraint* createConstraint(btRigidBody& own, btRigidBody& other, const btTransform& ownFrame,
                                        const btTransform& otherFrame) const override;
};

}  // namespace engine
