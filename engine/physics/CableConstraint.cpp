#include "engine/physics/CableConstraint.h"

#include <algorithm>

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {
namespace {
// A slack belt closer than this to taut is still watched, so a body moving
// fast towards the taut length is caught within the step instead of after it.
constexpr btScalar kWatchedSlack = 0.05f;  // m
// A held point this far from where the belt's rope lies (the rope is frozen
// with the vehicle), or a held body's centre this far from where it was when
// the belt froze (turned about the held point, a crate tipped over a rail),
// has come out of the belt: no visible rope holds it.
constexpr btScalar kOutOfTheBelt = 1.0f;  // m

btVector3 unit(const btVector3& v, btScalar length) { return length > SIMD_EPSILON ? v / length : btVector3(0, 0, 0); }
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
      endInFrame_(endInFrame) {
    restStart_ = startSpan().length;
    restEnd_ = endSpan().length;
    const btTransform toFrame = frame_.getWorldTransform().inverse();
    firstInFrame_ = toFrame * (first.getWorldTransform() * firstContact_);
    lastInFrame_ = toFrame * (last.getWorldTransform() * lastContact_);
    firstCentreInFrame_ = toFrame * first.getWorldTransform().getOrigin();
    lastCentreInFrame_ = toFrame * last.getWorldTransform().getOrigin();
}

bool CableConstraint::outOfTheBelt() const {
    const btTransform& frame = frame_.getWorldTransform();
    return (firstBody().getWorldTransform() * firstContact_ - frame * firstInFrame_).length() > kOutOfTheBelt ||
           (lastBody().getWorldTransform() * lastContact_ - frame * lastInFrame_).length() > kOutOfTheBelt ||
           (firstBody().getWorldTransform().getOrigin() - frame * firstCentreInFrame_).length() > kOutOfTheBelt ||
           (lastBody().getWorldTransform().getOrigin() - frame * lastCentreInFrame_).length() > kOutOfTheBelt;
}

CableConstraint::Span CableConstraint::span(const btRigidBody& body, const btVector3& contact,
                                            const btVector3& beltEndInFrame) const {
    Span s;
    s.contact = body.getWorldTransform() * contact;
    s.end = frame_.getWorldTransform() * beltEndInFrame;
    s.length = (s.end - s.contact).length();
    s.direction = unit(s.end - s.contact, s.length);
    return s;
}

btScalar CableConstraint::stretch() const {
    return std::max(startSpan().length - restStart_, endSpan().length - restEnd_);
}

void CableConstraint::getInfo1(btConstraintInfo1* info) {
    // Once out, for good: the rope does not reach back for it.
    released_ = released_ || outOfTheBelt();
    info->m_numConstraintRows = !released_ && stretch() > -kWatchedSlack ? 2 : 0;
    info->nub = 0;
}

void CableConstraint::getInfo2(btConstraintInfo2* info) {
    const Span spans[2] = {startSpan(), endSpan()};
    const btScalar rest[2] = {restStart_, restEnd_};
    btRigidBody* holders[2] = {&firstBody(), &lastBody()};
    for (int row = 0; row < 2; ++row) {
        const Span& s = spans[row];
        btRigidBody& body = *holders[row];
        // dC/dt = direction . (v_end - v_contact): the span grows when the
        // contact point moves away from the belt's end.
        const btVector3 r = s.contact - body.getCenterOfMassPosition();
        const btVector3 linear = -s.direction, angular = -(r.cross(s.direction));
        const bool onB = row == 1 && !sameBody_;
        btScalar* lin = onB ? info->m_J2linearAxis : info->m_J1linearAxis;
        btScalar* ang = onB ? info->m_J2angularAxis : info->m_J1angularAxis;
        const int at = row * info->rowskip;
        for (int i = 0; i < 3; ++i) {
            lin[at + i] = linear[i];
            ang[at + i] = angular[i];
        }
        const btVector3 endVelocity = frame_.getVelocityInLocalPoint(s.end - frame_.getCenterOfMassPosition());
        const btScalar prescribed = s.direction.dot(endVelocity);
        const btScalar c = s.length - rest[row];
        // Taut: take the stretch back like any joint error. Slack: let the
        // body close the slack within this step, no faster.
        const btScalar wanted = c > 0 ? -info->fps * info->erp * c : -info->fps * c;
        info->m_constraintError[at] = wanted - prescribed;
        info->m_lowerLimit[at] = -SIMD_INFINITY;
        info->m_upperLimit[at] = 0;  // pull only
    }
}

}  // namespace engine
