#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <random>

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/RopeChain.h"

namespace physics_test {
namespace {

using engine::Vec3;

struct Piece {
    const char* name;
    std::function<std::unique_ptr<btCollisionShape>()> make;
    bool exact;  // its least distance is its true distance (no box edges to pass)
};

void PrintTo(const Piece& piece, std::ostream* out) { *out << piece.name; }

class ObstacleDistanceTest : public ::testing::TestWithParam<Piece> {
protected:
    ObstacleDistanceTest() : shape(GetParam().make()) {
        obstacle.shape = shape.get();
        // Turned off every axis and moved off the origin, as a crate on a truck is.
        obstacle.world = btTransform(btQuaternion(btVector3(1, 2, 3).normalized(), 0.7f), btVector3(0.4f, 1.1f, -0.3f));
        shape->getAabb(obstacle.world, obstacle.aabbMin, obstacle.aabbMax);
    }
    // A point within a metre of the piece.
    Vec3 near() {
        return engine::toVec3(obstacle.world.getOrigin()) + Vec3(spread(random), spread(random), spread(random));
    }

    std::unique_ptr<btCollisionShape> shape;
    engine::RopeObstacle obstacle{nullptr, btTransform::getIdentity(), {}, {}};
    std::mt19937 random{7};
    std::uniform_real_distribution<float> spread{-1.0f, 1.0f};
};

// A link is spared the search for its nearest point only where its least
// distance says it stays clear: that figure is never more than any point of
// the link comes, and never more than 0 for a link that goes in.
TEST_P(ObstacleDistanceTest, NoPointOfALinkComesNearerThanItsLeastDistance) {
    const engine::ObstacleDistance piece(obstacle);
    ASSERT_TRUE(piece.collides());
    int tight = 0, outside = 0;
    for (int k = 0; k < 2000; ++k) {
        const Vec3 a = near(), b = a + (near() - near()) * 0.2f;
        float nearest = 1e9f;
        for (int i = 0; i <= 400; ++i) nearest = std::min(nearest, piece.distance(a + (b - a) * (float(i) / 400)));
        const double least = piece.leastDistance(a, b);
        ASSERT_LE(least, std::max(nearest, 0.0f) + 1e-5) << GetParam().name << " link " << k;
        if (nearest > 0) {
            ++outside;
            tight += nearest - least < 2e-3;
        }
    }
    // Else it would spare nothing.
    ASSERT_GT(outside, 500);
    if (GetParam().exact) {
        EXPECT_EQ(tight, outside) << GetParam().name;
    } else {
        EXPECT_GT(tight, outside / 2) << GetParam().name;
    }
}

// The distance alone is the very figure the distance with its way out has.
TEST_P(ObstacleDistanceTest, TheDistanceAloneIsTheFigureWithTheWayOut) {
    const engine::ObstacleDistance piece(obstacle);
    for (int k = 0; k < 2000; ++k) {
        const Vec3 p = near();
        float distance;
        Vec3 normal;
        ASSERT_TRUE(piece.measure(p, distance, normal));
        ASSERT_EQ(piece.distance(p), distance) << GetParam().name;
        float alone;
        ASSERT_TRUE(engine::distanceToObstacle(obstacle, p, alone, normal));
        ASSERT_EQ(alone, distance) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ObstacleDistanceTest,
    ::testing::Values(
        Piece{"box", [] { return std::make_unique<btBoxShape>(btVector3(0.3f, 0.2f, 0.4f)); }, false},
        Piece{"sphere", [] { return std::make_unique<btSphereShape>(0.25f); }, true},
        Piece{"capsule x", [] { return std::make_unique<btCapsuleShapeX>(0.1f, 0.5f); }, true},
        Piece{"capsule y", [] { return std::make_unique<btCapsuleShape>(0.1f, 0.5f); }, true},
        Piece{"capsule z", [] { return std::make_unique<btCapsuleShapeZ>(0.1f, 0.5f); }, true},
        Piece{"cylinder x", [] { return std::make_unique<btCylinderShapeX>(btVector3(0.3f, 0.2f, 0.2f)); }, false},
        Piece{"cylinder y", [] { return std::make_unique<btCylinderShape>(btVector3(0.2f, 0.3f, 0.2f)); }, false},
        Piece{"cylinder z", [] { return std::make_unique<btCylinderShapeZ>(btVector3(0.2f, 0.2f, 0.3f)); }, false}),
    [](const ::testing::TestParamInfo<Piece>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
}  // namespace physics_test
