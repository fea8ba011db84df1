#include <algorithm>

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/RopeChain.h"

namespace physics_test {
namespace {

using engine::Vec3;

// A block 0.6 m wide and tall with its top at y 0.8, as a rope obstacle.
struct Block {
    btBoxShape shape{btVector3(0.3f, 0.3f, 0.3f)};
    engine::RopeObstacle obstacle{&shape, btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0)), {}, {}};
    Block() { shape.getAabb(obstacle.world, obstacle.aabbMin, obstacle.aabbMax); }
};

// A crate standing on a floor (its top at y 0.1), as rope obstacles.
struct CrateOnFloor {
    btBoxShape floorShape{btVector3(2, 0.1f, 2)};
    btBoxShape crateShape;
    std::vector<engine::RopeObstacle> obstacles;
    explicit CrateOnFloor(float crateHalfWidth) : crateShape(btVector3(crateHalfWidth, 0.3f, 0.3f)) {
        const btVector3 none(0, 0, 0);  // bounds, filled in below
        obstacles = {{&floorShape, btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0)), none, none},
                     {&crateShape, btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)), none, none}};
        for (engine::RopeObstacle& o : obstacles) o.shape->getAabb(o.world, o.aabbMin, o.aabbMax);
    }
};

float clearance(const std::vector<std::pair<Vec3, Vec3>>& pieces, const engine::RopeObstacle& o) {
    float nearest = 1e9f;
    for (const auto& [a, b] : pieces) {
        for (int k = 0; k <= 100; ++k) {
            float distance;
            Vec3 normal;
            if (engine::distanceToObstacle(o, a + (b - a) * (float(k) / 100), distance, normal)) {
                nearest = std::min(nearest, distance);
            }
        }
    }
    return nearest;
}

struct Bend {
    const char* name;
    std::vector<Vec3> points;  // particles as the rope solver leaves them: 4 cm off the block
};

class BeltPiecesTable : public ::testing::TestWithParam<Bend> {};

// Wherever a chord between two particles would cut the block's edge, the
// pieces go round it: never nearer the block than the rope's radius.
TEST_P(BeltPiecesTable, PiecesNeverEnterWhatTheBeltLiesOn) {
    const Block block;
    const std::vector<Vec3>& points = GetParam().points;
    const float chords = clearance({{points[0], points[1]}, {points[1], points[2]}}, block.obstacle);
    const auto pieces = engine::beltPieces(points, 0.025f, 0.015f, std::span(&block.obstacle, 1));
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().first, points.front());
    EXPECT_EQ(pieces.back().second, points.back());
    EXPECT_GE(clearance(pieces, block.obstacle), 0.025f + engine::kBeltPieceGap - 1e-4f)
        << "the plain chords came to " << chords;
}

INSTANTIATE_TEST_SUITE_P(Bends, BeltPiecesTable,
                         ::testing::Values(
                             // Down the back face, round the top edge, along the top.
                             Bend{"OverAnEdge", {{-0.34f, 0.6f, 0}, {-0.34f, 0.84f, 0}, {-0.1f, 0.84f, 0}}},
                             // Coarse particles: one on the back face, one well along the top.
                             Bend{"CoarseOverAnEdge", {{-0.34f, 0.4f, 0}, {-0.2f, 0.84f, 0}, {0.2f, 0.84f, 0}}},
                             // Straight along the top, nothing to go round.
                             Bend{"AlongTheTop", {{-0.2f, 0.84f, 0}, {0, 0.84f, 0}, {0.2f, 0.84f, 0}}}),
                         [](const ::testing::TestParamInfo<Bend>& info) { return std::string(info.param.name); });

// Particles drawn into the floor under a crate standing on it (the rope
// pulled through where nothing could pass): no piece of the frozen belt lies
// inside the floor or the crate, where it would throw the crate up at Go. The
// belt has a gap there instead.
TEST(BeltPiecesGapTest, NoPieceLiesInsideWhatItCouldNotClear) {
    const CrateOnFloor scene(0.3f);
    const std::vector<engine::RopeObstacle>& obstacles = scene.obstacles;
    // On the floor in front of the crate, then 4 cm down into the floor under
    // it, then on the floor behind it.
    const std::vector<Vec3> points{{0, 0.14f, -0.6f}, {0, 0.14f, -0.4f}, {0, 0.06f, -0.2f}, {0, 0.06f, 0},
                                   {0, 0.06f, 0.2f},  {0, 0.14f, 0.4f},  {0, 0.14f, 0.6f}};
    const auto pieces = engine::beltPieces(points, 0.025f, 0.015f, obstacles);
    ASSERT_FALSE(pieces.empty());
    for (const auto& [a, b] : pieces) {
        for (int k = 0; k <= 100; ++k) {
            const Vec3 p = a + (b - a) * (float(k) / 100);
            for (const engine::RopeObstacle& o : obstacles) {
                float distance;
                Vec3 normal;
                ASSERT_TRUE(engine::distanceToObstacle(o, p, distance, normal));
                EXPECT_GE(distance, 0.0f) << "a piece inside a body at " << p.x << " " << p.y << " " << p.z;
            }
        }
    }
    EXPECT_EQ(pieces.front().first, points.front()) << "the belt is there where it is clear";
    EXPECT_EQ(pieces.back().second, points.back());
}

// Particles pressed 1.3 cm into the floor beside a crate (closer to it than
// the rope's radius, though the centre line stays out): a frozen belt never
// overlaps what it lies on, so there is a gap there too, not a capsule that
// would start inside the floor and kick what stands on it at Go.
TEST(BeltPiecesGapTest, NoPieceOverlapsWhatItLiesOn) {
    const CrateOnFloor scene(0.3f);
    const std::vector<engine::RopeObstacle>& obstacles = scene.obstacles;
    const std::vector<Vec3> points{{0.5f, 0.14f, -0.6f}, {0.5f, 0.14f, -0.4f}, {0.5f, 0.112f, -0.2f}, {0.5f, 0.112f, 0},
                                   {0.5f, 0.112f, 0.2f}, {0.5f, 0.14f, 0.4f},  {0.5f, 0.14f, 0.6f}};
    const auto pieces = engine::beltPieces(points, 0.025f, 0.015f, obstacles);
    ASSERT_FALSE(pieces.empty());
    for (const engine::RopeObstacle& o : obstacles) EXPECT_GE(clearance(pieces, o), 0.025f - 1e-4f);
    EXPECT_EQ(pieces.front().first, points.front()) << "the belt is there where it is clear";
    EXPECT_EQ(pieces.back().second, points.back());
}

// A strap over a crate whose two ends lie 0.5 m along the floor: where the
// floor is what carries the strap (the truck's deck), the pieces flat on it
// are left out, since a crate sliding over them at the start would ride up
// them as up a rigid step; the pieces over the crate stay. On a floor that
// does not carry the strap every piece stays.
TEST(BeltPiecesLyingTest, PiecesFlatOnWhatCarriesTheBeltAreLeftOut) {
    CrateOnFloor scene(0.3f);
    // Lying on the floor (its top at y 0.1), up the crate's face, over its top (y 0.7) and down again.
    const std::vector<Vec3> points{{0, 0.13f, -1.0f}, {0, 0.13f, -0.5f}, {0, 0.13f, -0.34f}, {0, 0.74f, -0.34f},
                                   {0, 0.74f, 0.34f}, {0, 0.13f, 0.34f}, {0, 0.13f, 0.5f},   {0, 0.13f, 1.0f}};
    const auto highest = [](const std::pair<Vec3, Vec3>& piece) { return std::max(piece.first.y, piece.second.y); };
    const auto all = engine::beltPieces(points, 0.025f, 0.015f, scene.obstacles);
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const auto& p) { return highest(p) < 0.2f; }))
        << "on a floor that does not carry it the strap keeps its pieces there";

    scene.obstacles[0].carriesRope = true;
    const auto pieces = engine::beltPieces(points, 0.025f, 0.015f, scene.obstacles);
    ASSERT_FALSE(pieces.empty());
    for (const auto& piece : pieces) {
        EXPECT_GE(highest(piece), 0.2f) << "a piece flat on the deck at z " << piece.first.z << " to "
                                        << piece.second.z;
    }
    EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [](const auto& p) {
        return p.first.y > 0.7f && p.second.y > 0.7f;
    })) << "the strap still lies over the crate";
}

// A rope draped over the block whose two ends are then carried 0.5 m
// sideways (the straight way between them passes 0.2 m beside it): with grip it stays over the block (a strap pulled
// askew grips the load), without it slides off the side.
TEST(RopeGripTest, ABeltPulledSidewaysOverABlockStaysOnIt) {
    const Block block;
    const auto middleHeightAfterPull = [&](float grip) {
        engine::RopeChain chain;
        chain.grip = grip;
        chain.lay({-0.6f, 0.6f, 0}, {0.6f, 0.6f, 0}, 20, 1.45f);
        const std::span<const engine::RopeObstacle> obstacles(&block.obstacle, 1);
        const Vec3 gravity(0, -9.81f, 0);
        for (int i = 0; i < 100; ++i)
            chain.step(0.02f, gravity, {-0.6f, 0.6f, 0}, {-0.6f, 0.6f, 0}, {0.6f, 0.6f, 0}, {0.6f, 0.6f, 0}, obstacles);
        for (int i = 0; i < 50; ++i) {
            const float from = 0.5f * float(i) / 50, to = 0.5f * float(i + 1) / 50;
            chain.step(0.02f, gravity, {-0.6f, 0.6f, from}, {-0.6f, 0.6f, to}, {0.6f, 0.6f, from}, {0.6f, 0.6f, to},
                       obstacles);
        }
        for (int i = 0; i < 50; ++i)
            chain.step(0.02f, gravity, {-0.6f, 0.6f, 0.5f}, {-0.6f, 0.6f, 0.5f}, {0.6f, 0.6f, 0.5f}, {0.6f, 0.6f, 0.5f},
                       obstacles);
        return chain.positions()[10];
    };
    const Vec3 gripped = middleHeightAfterPull(1.0f);
    EXPECT_GT(gripped.y, 0.8f) << "on the block's top";
    EXPECT_LT(gripped.z, 0.3f);
    const Vec3 slipped = middleHeightAfterPull(0.0f);
    EXPECT_LT(slipped.y, 0.8f) << "without grip the belt slides off";
}

// A belt end flicked low through a crate standing on the floor, from the
// side its rope lies on to the other, in one step: the end goes round the
// crate (up its face, over, down the far side), and the rope it draws after
// it meets the crate's face just above its bottom edge, where the crate's
// nearest way out is down into the floor. No link enters the crate or the
// floor, and none is drawn into the gap under the crate.
TEST(RopePinchTest, ARopeFlickedLowThroughACrateOnTheFloorIsNeverPulledUnderIt) {
    const CrateOnFloor scene(0.4f);
    const std::vector<engine::RopeObstacle>& obstacles = scene.obstacles;
    engine::RopeChain chain;
    const float y = 0.14f;  // lying on the floor
    const Vec3 anchor(0.1f, y, -1.0f);
    chain.lay(anchor, {0, y, -0.5f}, 20, 1.4f);
    const Vec3 gravity(0, -9.81f, 0);
    for (int i = 0; i < 50; ++i) chain.step(0.02f, gravity, anchor, anchor, {0, y, -0.5f}, {0, y, -0.5f}, obstacles);
    chain.step(0.02f, gravity, anchor, anchor, {0, y, -0.5f}, {0, y, 0.6f}, obstacles);
    for (int i = 0; i < 20; ++i) chain.step(0.02f, gravity, anchor, anchor, {0, y, 0.6f}, {0, y, 0.6f}, obstacles);
    const std::vector<Vec3>& points = chain.positions();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        for (int k = 0; k <= 10; ++k) {
            const Vec3 p = points[i] + (points[i + 1] - points[i]) * (float(k) / 10);
            for (const engine::RopeObstacle& o : obstacles) {
                float distance;
                Vec3 normal;
                ASSERT_TRUE(engine::distanceToObstacle(o, p, distance, normal));
                EXPECT_GE(distance, 0.0f) << "link " << i << " inside a body at " << p.x << " " << p.y << " " << p.z;
            }
        }
    }
    float highest = 0;
    for (const Vec3& p : points) highest = std::max(highest, p.y);
    EXPECT_GT(highest, 0.7f) << "the rope goes over the crate";
}

// A drum as a rope obstacle: outside its round wall, beyond an end, and inside.
struct DrumPoint {
    const char* name;
    Vec3 point;
    float distance;
    Vec3 normal;
};

class DrumDistanceTable : public ::testing::TestWithParam<DrumPoint> {};

TEST_P(DrumDistanceTable, DistanceAndWayOut) {
    btCylinderShape drum(btVector3(0.3f, 0.45f, 0.3f));  // 0.6 across, 0.9 tall, upright
    engine::RopeObstacle o{&drum, btTransform::getIdentity(), {}, {}};
    float distance;
    Vec3 normal;
    ASSERT_TRUE(engine::distanceToObstacle(o, GetParam().point, distance, normal));
    EXPECT_NEAR(distance, GetParam().distance, 1e-4f);
    EXPECT_TRUE(engine::nearlyEqual(normal, GetParam().normal, 1e-4f));
}

INSTANTIATE_TEST_SUITE_P(Points, DrumDistanceTable,
                         ::testing::Values(DrumPoint{"BesideTheWall", {0.5f, 0, 0}, 0.2f, {1, 0, 0}},
                                           DrumPoint{"AboveTheTop", {0.1f, 0.55f, 0}, 0.1f, {0, 1, 0}},
                                           DrumPoint{"OffTheRim", {0.6f, 0.85f, 0}, 0.5f, {0.6f, 0.8f, 0}},
                                           DrumPoint{"InsideNearTheWall", {0, 0, 0.25f}, -0.05f, {0, 0, 1}},
                                           DrumPoint{"InsideNearTheBottom", {0, -0.4f, 0}, -0.05f, {0, -1, 0}}),
                         [](const ::testing::TestParamInfo<DrumPoint>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
