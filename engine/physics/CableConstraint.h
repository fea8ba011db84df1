#pragma once
// The pull a frozen belt exerts. The points where the belt touched the held
// bodies are fixed on those bodies when the belt freezes; each of the two
// free spans (from the belt's anchor to the first contact, and from the last
// contact to the buckle) may not grow longer than it was. A tight strap grips
// what it holds: the body can neither slide out along the belt (one span
// would grow) nor lift off it (both would). Pull-only rows: they never push,
// so a slack belt does nothing. The belt's ends move with `frame`, the belt
// collider's kinematic body. A belt holds only where its rope is seen: a
// held point, or a held body's centre, that comes a metre away from where it
// was when the rope froze (the rope stays there, with the vehicle) has come
// out of the belt, and the cable lets go of it.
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

    // How much longer the more stretched span is than at rest, in m (negative: both slack).
    btScalar stretch() const;
    // It has let go: a held point came out of the belt.
    bool released() const { return released_; }

private:
    struct Span {
        btVector3 direction;  // from the body's contact point towards the belt's end
        btScalar length;      // m
        btVector3 contact;    // in the world
        btVector3 end;        // in the world
    };
    btRigidBody& firstBody() const { return const_cast<btRigidBody&>(getRigidBodyA()); }
    btRigidBody& lastBody() const { return const_cast<btRigidBody&>(sameBody_ ? getRigidBodyA() : getRigidBodyB()); }
    Span span(const btRigidBody& body, const btVector3& contact, const btVector3& beltEndInFrame) const;
    Span startSpan() const { return span(firstBody(), firstContact_, startInFrame_); }
    Span endSpan() const { return span(lastBody(), lastContact_, endInFrame_); }
    bool outOfTheBelt() const;

    bool sameBody_;
    btVector3 firstContact_, lastContact_;
    const btRigidBody& frame_;
    btVector3 startInFrame_, endInFrame_;
    btScalar restStart_ = 0, restEnd_ = 0;  // m
    // Where the held points and the held bodies' centres were when the belt froze, in the frame.
    btVector3 firstInFrame_, lastInFrame_, firstCentreInFrame_, lastCentreInFrame_;
    bool released_ = false;
};

}  // namespace engine
