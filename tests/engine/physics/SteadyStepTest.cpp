/*
 * Asks `BulletWorld::steady` about bodies placed by hand, and compares the corner indices that
 * `straightPieces` picks from lists of points with the expected ones. For the first part, `add`
 * builds a body and puts it in the world, the test sets velocities and refreshes the bounding
 * boxes, and the world is then asked without being stepped, so the bodies stay where they were
 * put. The second part needs no world: its table holds the points and the expected answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/BulletWorld.h"
#include "engine/physics/RopeChain.h"

namespace physics_test {
namespace {

using engine::Vec3;

// A crate near a moving (or standing) platform, both placed by hand in a bare
// Bullet world, as the physics world places its bodies before a step.
class SteadyStepTest : public ::testing::Test {
protected:
    // Makes a box centred on `at`, with mass 30 or, for a kinematic body, none. The returned
    // pointer is borrowed: the fixture's vectors own the body and its shape.
    btRigidBody* add(btVector3 halfExtents, btVector3 at, bool kinematic) {
        shapes.push_back(std::make_unique<btBoxShape>(halfExtents));
        btVector3 inertia(0, 0, 0);
        if (!kinematic) shapes.back()->calculateLocalInertia(30, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : 30, nullptr, shapes.back().get(), inertia);
        // There is no motion state to read a pose from, so the start pose has to come through the
        // construction info.
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        // Bullet already marks a body of zero mass static, so the kinematic flag is added to the
        // existing flags.
        if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world.add(*body, kinematic ? engine::CollisionGroup::Kinematic : engine::CollisionGroup::Dynamic);
        body->activate(true);
        return body;
    }
    void TearDown() override {
        // The world refers to the bodies without owning them here, so they must leave it before
        // the vectors free them.
        for (auto& body : bodies) world.remove(*body);
    }

    engine::BulletWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// `crateHeight` is the height of the crate's centre. At 0.8 its underside is at 0.8 - 0.2 = 0.6,
// exactly the platform's top at 0.5 + 0.1; at 3.0 there are 2.2 m of air between them.
struct Meeting {
    const char* name;
    float platformSpeed, crateSpeed, crateHeight;
    bool steady;
    friend void PrintTo(const Meeting& c, std::ostream* os) { *os << c.name; }
};

class SteadyStepTable : public SteadyStepTest, public ::testing::WithParamInterface<Meeting> {};

TEST_P(SteadyStepTable, FewerSubstepsOnlyWhileNothingMeetsAnythingFast) {
    const Meeting& m = GetParam();
    add(btVector3(50, 0.5f, 50), btVector3(0, -0.5f, 0), true);  // the ground, standing
    btRigidBody* platform = add(btVector3(1, 0.1f, 2), btVector3(0, 0.5f, 0), true);
    btRigidBody* crate = add(btVector3(0.2f, 0.2f, 0.2f), btVector3(0, m.crateHeight, 0), false);
    platform->setLinearVelocity(btVector3(0, 0, m.platformSpeed));
    crate->setLinearVelocity(btVector3(0, 0, m.crateSpeed));
    world.world().updateAabbs();
    EXPECT_EQ(world.steady(0.02f), m.steady);
}

// What counts is the speed between bodies that can meet. Over the 0.02 s step a difference of 10
// m/s is 0.2 m and one of 4 m/s is 0.08 m; two bodies moving together at 10 m/s differ by nothing.
INSTANTIATE_TEST_SUITE_P(Meetings, SteadyStepTable,
                         ::testing::Values(Meeting{"AllAtRest", 0, 0, 0.8f, true},
                                           Meeting{"CarriedAtCruise", 10, 10, 0.8f, true},
                                           Meeting{"PlatformStartsUnderCrate", 10, 0, 0.8f, false},
                                           Meeting{"PlatformStopsDeadUnderCrate", 0, 10, 0.8f, false},
                                           Meeting{"CrateFlyingFastHighAboveIt", 0, 10, 3.0f, true},
                                           Meeting{"CrateSlidingSlowly", 0, 4, 0.8f, true}),
                         [](const ::testing::TestParamInfo<Meeting>& info) { return std::string(info.param.name); });

// The plank's centre stands still in both halves, so a check of linear velocity alone would call
// both steady. Its underside is at 0.1 - 0.05 = 0.05, just above the ground.
TEST_F(SteadyStepTest, TurningCountsAtTheFarthestPoint) {
    add(btVector3(50, 0.5f, 50), btVector3(0, -0.5f, 0), true);
    btRigidBody* plank = add(btVector3(2, 0.05f, 0.2f), btVector3(0, 0.1f, 0), false);
    plank->setAngularVelocity(btVector3(0, 1, 0));  // tips at 2 m/s
    world.world().updateAabbs();
    EXPECT_TRUE(world.steady(0.02f));
    plank->setAngularVelocity(btVector3(0, 5, 0));  // tips at 10 m/s, along the ground
    EXPECT_FALSE(world.steady(0.02f));
}

struct Line {
    const char* name;
    std::vector<Vec3> points;
    // Indices into `points`, not positions.
    std::vector<size_t> corners;
    friend void PrintTo(const Line& c, std::ostream* os) { *os << c.name; }
};

class StraightPiecesTable : public ::testing::TestWithParam<Line> {};

// A middle point 0.003 off the straight line is dropped and one 0.01 off is kept. Both ends stay
// in the answer, and no points give no corners.
TEST_P(StraightPiecesTable, KeepsTheCornersAndMergesTheStraightRuns) {
    EXPECT_EQ(engine::straightPieces(GetParam().points, engine::kBeltPieceTolerance), GetParam().corners);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StraightPiecesTable,
    ::testing::Values(
        Line{"Straight", {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}}, {0, 3}},
        Line{"BentOnce", {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0.1f, 0}, {0.2f, 0.2f, 0}}, {0, 2, 4}},
        Line{"WobbleWithinTolerance", {{0, 0, 0}, {0.1f, 0.003f, 0}, {0.2f, 0, 0}}, {0, 2}},
        Line{"BumpBeyondTolerance", {{0, 0, 0}, {0.1f, 0.01f, 0}, {0.2f, 0, 0}}, {0, 1, 2}},
        Line{"TwoPoints", {{0, 0, 0}, {1, 0, 0}}, {0, 1}}, Line{"Empty", {}, {}}),
    [](const ::testing::TestParamInfo<Line>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
