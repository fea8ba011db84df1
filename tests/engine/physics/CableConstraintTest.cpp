// The pull-only cable of a frozen belt on its own, in a bare Bullet world:
// one dynamic body held at its centre by the two spans of a belt whose ends
// sit on a kinematic frame. A slack cable gives no impulse; a taut one pulls
// along its spans so that neither grows (the belt grips the body, it does not
// run over it like a pulley), and never pushes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/CableConstraint.h"

namespace physics_test {
namespace {

// The engine steps the world in substeps of this length.
constexpr btScalar kSubstep = 0.005f;

class CableWorld {
public:
    // The belt runs from `start` over the body's centre to `end`; the body
    // starts at `bodyAt` with the cable's rest length taken at `restAt`.
    // `contact`: the held point in the body's own space.
    CableWorld(const btVector3& start, const btVector3& end, const btVector3& restAt, const btVector3& bodyAt,
               const btVector3& gravity = btVector3(0, 0, 0), const btVector3& contact = btVector3(0, 0, 0))
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity(gravity);
        frame_ = makeBody(0, btVector3(0, 0, 0), nothing_);
        frame_->setCollisionFlags(frame_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        frame_->setActivationState(DISABLE_DEACTIVATION);
        body_ = makeBody(1, restAt, sphere_);
        body_->setActivationState(DISABLE_DEACTIVATION);
        cable_ = std::make_unique<engine::CableConstraint>(*body_, contact, *body_, contact, *frame_, start, end);
        world_.addConstraint(cable_.get(), true);
        moveBody(bodyAt);
    }
    ~CableWorld() {
        world_.removeConstraint(cable_.get());
        world_.removeRigidBody(body_.get());
        world_.removeRigidBody(frame_.get());
    }

    void moveBody(const btVector3& at) {
        btTransform pose = body_->getWorldTransform();
        pose.setOrigin(at);
        body_->setWorldTransform(pose);
        body_->getMotionState()->setWorldTransform(pose);
    }
    // The frame (the vehicle) moves to `at` in the next substep, as the engine feeds it.
    void moveFrame(const btVector3& at) {
        frame_->getMotionState()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    }
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) world_.stepSimulation(kSubstep, 0, kSubstep);
    }

    btRigidBody& body() { return *body_; }
    engine::CableConstraint& cable() { return *cable_; }

private:
    std::unique_ptr<btRigidBody> makeBody(btScalar mass, const btVector3& at, btCollisionShape& shape) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        states_[stateCount_] = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states_[stateCount_++].get(), &shape, inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(0, 0);
        world_.addRigidBody(body.get());
        return body;
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btSphereShape sphere_{0.1f};
    btEmptyShape nothing_;  // the frame only carries the belt's ends
    std::unique_ptr<btDefaultMotionState> states_[2];
    int stateCount_ = 0;
    std::unique_ptr<btRigidBody> frame_, body_;
    std::unique_ptr<engine::CableConstraint> cable_;
};

// Ends above the body, one on each side, not in line with it.
const btVector3 kStart(-1, 1, 0), kEnd(2, 1.5f, 0.5f);

// A taut cable pulls its body towards the start plus towards the end; the
// spans' sum shrinks at this vector's length per metre moved along it.
btVector3 pull(const btVector3& at) { return (kStart - at).normalized() + (kEnd - at).normalized(); }
btVector3 pullDirection(const btVector3& at) { return pull(at).normalized(); }
// The directions of the two spans, from the body towards each end.
btVector3 toStart(const btVector3& at) { return (kStart - at).normalized(); }
btVector3 toEnd(const btVector3& at) { return (kEnd - at).normalized(); }

struct SlackCase {
    std::string name;
    btScalar slack;           // how much shorter the spans are than at rest, m
    btScalar speedAlongPull;  // the body's speed along the pull direction (negative: away from the ends), m/s
    friend void PrintTo(const SlackCase& c, std::ostream* os) {
        *os << c.name << " (slack " << c.slack << " m, " << c.speedAlongPull << " m/s towards the ends)";
    }
};

class CableSlackTest : public ::testing::TestWithParam<SlackCase> {};

// Nothing a slack or slackening cable does may change the body's motion.
TEST_P(CableSlackTest, ASlackCableGivesNoImpulse) {
    const SlackCase& c = GetParam();
    const btVector3 rest(0, 0, 0);
    const btVector3 at = rest + pullDirection(rest) * (c.slack / pull(rest).length());
    CableWorld world(kStart, kEnd, rest, at);
    // Together the spans are `slack` short; each has its share of it.
    ASSERT_LE(world.cable().stretch(), -0.4f * c.slack + 1e-6f);
    const btVector3 velocity = pullDirection(at) * c.speedAlongPull + btVector3(0, 0, 0.3f);
    world.body().setLinearVelocity(velocity);
    world.step();
    EXPECT_LT((world.body().getLinearVelocity() - velocity).length(), 1e-5f);
    EXPECT_LT(world.body().getAngularVelocity().length(), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CableSlackTest,
                         ::testing::Values(SlackCase{"SlackAtRest", 0.03f, 0},
                                           SlackCase{"TautMovingTowardsTheEnds", 0, 3},
                                           SlackCase{"SlackMovingTowardsTheEnds", 0.03f, 3},
                                           SlackCase{"SlackMovingAwayButNotTautWithinTheStep", 0.03f, -2},
                                           SlackCase{"FarSlackMovingAway", 0.5f, -5}),
                         [](const auto& info) { return info.param.name; });

// A taut cable and a body moving away from the ends: the cable's impulse
// pulls along the two spans (a mix of their directions with no negative
// share: it never pushes) and stops each of them growing.
TEST(CableConstraintTest, ATautCablePullsAlongItsSpansAndStopsBothGrowing) {
    const btVector3 at(0, 0, 0);
    CableWorld world(kStart, kEnd, at, at);
    const btVector3 velocity(0.4f, -2, -0.6f);
    ASSERT_LT(velocity.dot(pullDirection(at)), -1) << "the body leaves the ends";
    world.body().setLinearVelocity(velocity);
    world.step();
    const btVector3 change = world.body().getLinearVelocity() - velocity;
    ASSERT_GT(change.length(), 0.5f) << "the cable pulled";
    // change = a * toStart + b * toEnd, solved in the spans' plane.
    const btVector3 u = toStart(at), w = toEnd(at);
    const btScalar uu = u.dot(u), uw = u.dot(w), ww = w.dot(w), det = uu * ww - uw * uw;
    const btScalar a = (change.dot(u) * ww - change.dot(w) * uw) / det;
    const btScalar b = (change.dot(w) * uu - change.dot(u) * uw) / det;
    EXPECT_LT((change - (u * a + w * b)).length(), 1e-3f * change.length()) << "along the spans only";
    EXPECT_GE(a, -1e-4f);
    EXPECT_GE(b, -1e-4f);
    const btVector3 after = world.body().getLinearVelocity();
    EXPECT_GT(after.dot(u), -0.01f) << "the start span stops growing";
    EXPECT_GT(after.dot(w), -0.01f) << "the end span stops growing";
    world.step(20);
    EXPECT_LT(world.cable().stretch(), 0.005f);
}

// What holds is what is seen: the rope stays where it froze, with the
// vehicle. A held point dragged half a metre off it is still pulled back; one
// a metre and more away (a piece thrown clear of its strap) has come out of
// the belt, and no cable no one can see holds it there.
TEST(CableConstraintTest, APointThatCameOutOfTheBeltIsLetGo) {
    const struct {
        btScalar away;  // m, from where the rope holds it, both spans stretched
        bool held;
    } cases[] = {{0.5f, true}, {1.2f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        const btVector3 rest(0, 0, 0);
        CableWorld world(kStart, kEnd, rest, rest - pullDirection(rest) * c.away);
        world.step();
        EXPECT_EQ(world.body().getLinearVelocity().length() > 1, c.held) << "pulled back towards the rope";
        EXPECT_EQ(world.cable().released(), !c.held);
    }
}

// A body turned about the point its belt holds (a crate tipped over the
// rail on a strap round its foot) until its centre is more than a metre
// from where it was: it has come out of the belt too.
TEST(CableConstraintTest, ABodyTurnedFarAboutItsHeldPointIsLetGo) {
    const btVector3 contact(0, -0.8f, 0);  // the held point, 0.8 m below the centre
    CableWorld world(kStart, kEnd, -contact, -contact, btVector3(0, 0, 0), contact);
    // Turned about the held point by 60 (centre 0.8 m away) and by 90 degrees (1.13 m).
    for (const auto& [degrees, held] : {std::pair{60.0f, true}, std::pair{90.0f, false}}) {
        SCOPED_TRACE(degrees);
        const btQuaternion turn(btVector3(0, 0, 1), btRadians(degrees));
        btTransform pose(turn, quatRotate(turn, -contact));
        world.body().setWorldTransform(pose);
        world.body().getMotionState()->setWorldTransform(pose);
        world.step();
        EXPECT_EQ(world.cable().released(), !held);
    }
}

// The vehicle moves off sideways while the body is still: the taut cable
// drags the body along at once (swinging it like a pendulum whose pivots
// move), its spans kept at their length, while the body is within a metre
// of where the rope holds it (farther, it has come out of the belt).
TEST(CableConstraintTest, AMovingFrameDragsTheBodyOnATautCable) {
    const btVector3 at(0, 0, 0), frameVelocity(0, 0, 3);
    CableWorld world(kStart, kEnd, at, at);
    for (int i = 1; i <= 60; ++i) {  // 0.3 s: it lags 0.86 m behind the rope
        world.moveFrame(frameVelocity * (kSubstep * btScalar(i)));
        world.step();
        ASSERT_LT(world.cable().stretch(), 0.005f) << "substep " << i;
    }
    EXPECT_GT(world.body().getCenterOfMassPosition().z(), 0.15f) << "the body came along";
    EXPECT_FALSE(world.cable().released());
}

// Under gravity the body hangs in the taut cable where both spans keep their
// length (a strap grips what it holds; it does not let it run along like a
// pulley): it swings down to the lowest point those two lengths allow, where
// gravity lies in the plane of the spans, and stays there.
TEST(CableConstraintTest, ABodyHangsWhereBothSpansKeepTheirLength) {
    const btVector3 at(0, 0, 0);
    CableWorld world(kStart, kEnd, at, at, btVector3(0, -9.81f, 0));
    world.body().setDamping(0.5f, 0);  // so the swing dies down
    for (int i = 0; i < 4000; ++i) {   // twenty seconds
        world.step();
        ASSERT_LT(world.cable().stretch(), 0.005f) << "substep " << i;
    }
    const btVector3 hanging = world.body().getCenterOfMassPosition();
    EXPECT_NEAR((kStart - hanging).length(), (kStart - at).length(), 0.005f);
    EXPECT_NEAR((kEnd - hanging).length(), (kEnd - at).length(), 0.005f);
    const btVector3 across = toStart(hanging).cross(toEnd(hanging)).normalized();
    EXPECT_LT(std::abs(across.dot(btVector3(0, 1, 0))), 0.01f) << "the vertical lies in the spans' plane";
    EXPECT_LT(hanging.y(), 0.0f) << "it swung down";
    EXPECT_LT(world.body().getLinearVelocity().length(), 0.01f);
}

}  // namespace
}  // namespace physics_test
