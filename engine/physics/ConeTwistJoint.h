#pragma once
// A ball joint whose twist axis is `axis` (a shoulder, a hip, the neck): the
// twist axis swings inside a cone, and the twist about it is limited.
#include "engine/physics/Joint.h"

namespace engine {

class ConeTwistJoint final : public Joint {
public:
    float swingSpan1 = 45.0f;  // degrees, about the frame's Z axis
    float swingSpan2 = 45.0f;  // degrees, about the frame's Y axis
    float twistSpan = 30.0f;   // degrees, about `axis`

    btTypedConstraint* createConstraint(btRigidBody& own, btRigidBody& other, const btTransform& ownFrame,
                                        const btTransform& otherFrame) const override;
};

}  // namespace engine
