#include "engine/physics/CableConstraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {
namespace {
// A slack belt closer than this to taut is still watched, so a body moving
// fast towards the taut length is caught within the step instead of after it.
constexpr btScalar kWatchedSlack = 0.05f;
}  // namespace

CableConstraint::CableConstraint(btRigidBody& first, const btVector3& firstContact, btRigidBody& last,
                                 const btVector3& lastContact, const btRigidBody& frame,
                                 const btVector3& startInFrame, const btVector3& endInFrame)
    : btTypedConstraint(CONTACT_CONSTRAINT_TYPE, first, &first == &last ? getFixedBody() : last),
      sameBody_(&first == &last),
      firstContact_(firstContact),
      lastContact_(lastContact),
      frame_(frame),
      startInFrame_(startInFrame),
      endInFrame_(endInFrame),
      restLength_(0) {
    restLength_ = stretch();
}

btScalar CableConstraint::stretch() const {
    const btVector3 start = frame_.getWorldTransform() * startInFrame_;
    const btVector3 end = frame_.getWorldTransform() * endInFrame_;
    const btVector3 firstPoint = firstBody().getWorldTransform() * firstContact_;
    const btVector3 lastPoint = lastBody().getWorldTransform() * lastContact_;
    return (start - firstPoint).length() + (lastPoint - end).length() - restLength_;
}

void CableConstraint::getInfo1(btConstraintInfo1* info) {
    const bool watched = stretch() > -kWatchedSlack;
    info->m_numConstraintRows = watched ? 1 : 0;
    info->nub = 0;
}

void CableConstraint::getInfo2(btConstraintInfo2* info) {
    btRigidBody& a = firstBody();
    btRigidBody& b = lastBody();
    const btTransform& frame = frame_.getWorldTransform();
    const btVector3 start = frame * startInFrame_;
    const btVector3 end = frame * endInFrame_;
    const btVector3 firstPoint = a.getWorldTransform() * firstContact_;
    const btVector3 lastPoint = b.getWorldTransform() * lastContact_;

    btVector3 towardStart = start - firstPoint;
    btVector3 awayFromEnd = lastPoint - end;
    const btScalar spanA = towardStart.length();
    const btScalar spanB = awayFromEnd.length();
    towardStart = spanA > SIMD_EPSILON ? towardStart / spanA : btVector3(0, 0, 0);
    awayFromEnd = spanB > SIMD_EPSILON ? awayFromEnd / spanB : btVector3(0, 0, 0);
    const btScalar c = spanA + spanB - restLength_;

    // dC/dt = towardStart.(v_start - v_firstPoint) + awayFromEnd.(v_lastPoint - v_end)
    const btVector3 ra = firstPoint - a.getCenterOfMassPosition();
    const btVector3 rb = lastPoint - b.getCenterOfMassPosition();
    btVector3 linA = -towardStart, angA = -(ra.cross(towardStart));
    const btVector3 linB = awayFromEnd, angB = rb.cross(awayFromEnd);
    if (sameBody_) {
        linA += linB;
        angA += angB;
    } else {
        for (int i = 0; i < 3; ++i) {
            info->m_J2linearAxis[i] = linB[i];
            info->m_J2angularAxis[i] = angB[i];
        }
    }
    for (int i = 0; i < 3; ++i) {
        info->m_J1linearAxis[i] = linA[i];
        info->m_J1angularAxis[i] = angA[i];
    }

    const btVector3 startVelocity = frame_.getVelocityInLocalPoint(start - frame_.getCenterOfMassPosition());
    const btVector3 endVelocity = frame_.getVelocityInLocalPoint(end - frame_.getCenterOfMassPosition());
    const btScalar prescribed = towardStart.dot(startVelocity) - awayFromEnd.dot(endVelocity);
    // Taut: take the stretch back like any joint error. Slack: let the
    // bodies close the slack within this step, no faster.
    const btScalar wanted = c > 0 ? -info->fps * info->erp * c : -info->fps * c;
    info->m_constraintError[0] = wanted - prescribed;
    info->m_lowerLimit[0] = -SIMD_INFINITY;
    info->m_upperLimit[0] = 0;  // pull only
}

}  // namespace engine
