// The pull-only cable of a frozen belt on its own, in a bare Bullet world:
// one dynamic body held at its centre by the two spans of a belt whose ends
// sit on a kinematic frame. A slack cable gives no impulse; a taut one pulls
// along the sum of the spans' directions, and never pushes.
#include <gtest/gtest.h>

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
    CableWorld(const btVector3& start, const btVector3& end, const btVector3& restAt, const btVector3& bodyAt,
               const btVector3& gravity = btVector3(0, 0, 0))
        : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity(gravity);
        frame_ = makeBody(0, btVector3(0, 0, 0), nothing_);
        frame_->setCollisionFlags(frame_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        frame_->setActivationState(DISABLE_DEACTIVATION);
        body_ = makeBody(1, restAt, sphere_);
        body_->setActivationState(DISABLE_DEACTIVATION);
        cable_ = std::make_unique<engine::CableConstraint>(*body_, btVector3(0, 0, 0), *body_, btVector3(0, 0, 0),
                                                           *frame_, start, end);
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
    ASSERT_NEAR(world.cable().stretch(), -c.slack, 0.15f * c.slack);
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
// points exactly along the pull direction and stops the spans growing.
TEST(CableConstraintTest, ATautCablePullsAlongTheSumOfItsSpansDirections) {
    const btVector3 at(0, 0, 0);
    CableWorld world(kStart, kEnd, at, at);
    const btVector3 velocity(0.4f, -2, -0.6f);
    ASSERT_LT(velocity.dot(pullDirection(at)), -1) << "the body leaves the ends";
    world.body().setLinearVelocity(velocity);
    world.step();
    const btVector3 change = world.body().getLinearVelocity() - velocity;
    ASSERT_GT(change.length(), 0.5f) << "the cable pulled";
    EXPECT_GT(change.normalized().dot(pullDirection(at)), 0.9999f)
        << "pulls towards the ends, along the closed-form direction";
    EXPECT_NEAR(world.body().getLinearVelocity().dot(pullDirection(at)), 0, 0.01f)
        << "the spans stop growing, no more";
    world.step(20);
    EXPECT_LT(world.cable().stretch(), 0.005f);
}

// The vehicle moves off sideways while the body is still: the taut cable
// drags the body along at once (swinging it like a pendulum whose pivots
// move), its spans kept at their length.
TEST(CableConstraintTest, AMovingFrameDragsTheBodyOnATautCable) {
    const btVector3 at(0, 0, 0), frameVelocity(0, 0, 3);
    CableWorld world(kStart, kEnd, at, at);
    for (int i = 1; i <= 100; ++i) {  // half a second
        world.moveFrame(frameVelocity * (kSubstep * btScalar(i)));
        world.step();
        ASSERT_LT(world.cable().stretch(), 0.005f) << "substep " << i;
    }
    EXPECT_GT(world.body().getCenterOfMassPosition().z(), 0.3f) << "the body came along";
}

// Under gravity the body hangs in the taut cable like a pulley: it slides
// along the spans to where they make equal angles with the vertical (the pull
// straight up), the lowest point the cable's length allows, and stays there.
TEST(CableConstraintTest, ABodyHangsInATautCableWhereThePullIsStraightUp) {
    const btVector3 at(0, 0, 0);
    CableWorld world(kStart, kEnd, at, at, btVector3(0, -9.81f, 0));
    world.body().setDamping(0.5f, 0);  // so the swing along the cable dies down
    const btScalar restLength = (kStart - at).length() + (kEnd - at).length();
    for (int i = 0; i < 4000; ++i) {  // twenty seconds
        world.step();
        ASSERT_LT(world.cable().stretch(), 0.005f) << "substep " << i;
    }
    const btVector3 hanging = world.body().getCenterOfMassPosition();
    EXPECT_GT(pullDirection(hanging).dot(btVector3(0, 1, 0)), 0.999f);
    EXPECT_NEAR((kStart - hanging).length() + (kEnd - hanging).length(), restLength, 0.005f);
    EXPECT_LT(world.body().getLinearVelocity().length(), 0.01f);
}

}  // namespace
}  // namespace physics_test
