#pragma once
// Turns about `axis` only (an elbow, a knee).
#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    float lowerLimit = -90.0f;  // degrees
    float upperLimit = 90.0f;   // degrees

    btTypedConstraint* createConstraint(btRigidBody& own, btRigidBody& other, const btTransform& ownFrame,
                                        const btTransform& otherFrame) const override;
};

}  // namespace engine
