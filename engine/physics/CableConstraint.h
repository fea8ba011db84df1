#pragma once
// The pull a frozen belt exerts. The points where the belt touched the held
// bodies are fixed on those bodies when the belt's collider is built; the two
// free spans (from the belt's anchor to the first contact and from the last
// contact to the buckle) together may not grow longer than they were. One
// pull-only row per belt: it never pushes, so a slack belt does nothing. The
// belt's ends move with `frame`, the belt collider's kinematic body.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace engine {

class CableConstraint final : public btTypedConstraint {
public:
    // `first` and `last` (possibly the same body) with the contact points in
    // their own spaces; `startInFrame` and `endInFrame` are the belt's ends.
    CableConstraint(btRigidBody& first, const btVector3& firstContact, btRigidBody& last, const btVector3& lastContact,
                    const btRigidBody& frame, const btVector3& startInFrame, const btVector3& endInFrame);

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    btScalar restLength() const { return restLength_; }
    // How much longer the free spans are than at rest (negative: slack).
    btScalar stretch() const;

private:
    btRigidBody& firstBody() const { return const_cast<btRigidBody&>(getRigidBodyA()); }
    btRigidBody& lastBody() const { return const_cast<btRigidBody&>(sameBody_ ? getRigidBodyA() : getRigidBodyB()); }

    bool sameBody_;
    btVector3 firstContact_, lastContact_;
    const btRigidBody& frame_;
    btVector3 startInFrame_, endInFrame_;
    btScalar restLength_;
};

}  // namespace engine
