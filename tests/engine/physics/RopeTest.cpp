#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeSolver.h"

namespace physics_test {
namespace {

class RopeTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        solverObject = GameObject::create("Solver");
        solver = solverObject->addComponent<engine::RopeSolver>();
        anchor = GameObject::create("Anchor", solverObject->transform());
        anchor->transform()->setPosition({-1, 1, 0});
        end = GameObject::create("End", solverObject->transform());
        end->transform()->setPosition({1, 1, 0});
        GameObject* ropeObject = GameObject::create("Rope", solverObject->transform());
        rope = ropeObject->addComponent<engine::Rope>();
        rope->anchor = anchor->transform();
        rope->freeEnd = end->transform();
        rope->length = 3;
    }

    // From above the anchor at x -0.6, across to x 0.6 and down to the
    // floor on the block's far side, then left to settle.
    void carryTheEndOverTheBlockAndDown() {
        steps(20);
        for (int i = 1; i <= 30; ++i) {
            end->transform()->setPosition({-0.6f + 1.2f * float(i) / 30, 1.5f, 0});
            steps(1);
        }
        for (int i = 1; i <= 30; ++i) {
            end->transform()->setPosition({0.6f, 1.5f - 1.25f * float(i) / 30, 0});
            steps(1);
        }
        steps(100);
    }

    static bool allFinite(const std::vector<Vec3>& points) {
        for (const Vec3& p : points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        }
        return true;
    }

    GameObject* solverObject = nullptr;
    engine::RopeSolver* solver = nullptr;
    GameObject* anchor = nullptr;
    GameObject* end = nullptr;
    engine::Rope* rope = nullptr;
};

TEST_F(RopeTest, DrapesOverABoxWithoutSinkingIntoIt) {
    box("Block", {0, 0.5f, 0}, {0.6f, 0.6f, 1});  // top at 0.8
    steps(150);
    const auto& points = rope->points();
    ASSERT_EQ(points.size(), 21u);
    EXPECT_EQ(points.front(), Vec3(-1, 1, 0));
    EXPECT_EQ(points.back(), Vec3(1, 1, 0));
    float lowestOverBlock = 10, lowest = 10;
    for (const Vec3& p : points) {
        lowest = std::min(lowest, p.y);
        if (std::abs(p.x) < 0.25f) lowestOverBlock = std::min(lowestOverBlock, p.y);
    }
    // Lies on the block's top, a hair's breadth (the skin) above it.
    EXPECT_GT(lowestOverBlock, 0.8f + rope->radius);
    EXPECT_LT(lowestOverBlock, 0.8f + rope->radius + 0.02f);
    EXPECT_LT(lowest, 0.7f);  // and hangs down beside it
}

// A 3 m rope over a block hangs in loops; taking up its slack draws it in
// until it lies taut over the block, within the take-up time, and laid back
// as it was it has its full length again.
TEST_F(RopeTest, TakingUpSlackDrawsTheRopeTautOverWhatItCrossesAndPayingOutGivesItBack) {
    box("Block", {0, 0.5f, 0}, {0.6f, 0.6f, 1});  // top at 0.8
    steps(100);
    const std::vector<Vec3> hanging = rope->shape();
    rope->takeUpSlack();
    steps(int(std::ceil(engine::Rope::kTakeUpSeconds / 0.02f)) + 1);
    EXPECT_FALSE(rope->takingUpSlack());
    float lying = 0;
    const auto& points = rope->points();
    for (size_t i = 0; i + 1 < points.size(); ++i) lying += glm::length(points[i + 1] - points[i]);
    // Taut: ends at height 1 either side of a 0.6 m block with its top at
    // 0.8: over the top's corners, about 2.2 m, far short of 3.
    EXPECT_LT(lying, 2.5f);
    float lowest = 10;
    for (const Vec3& p : points) lowest = std::min(lowest, p.y);
    EXPECT_GT(lowest, 0.8f) << "no loop hangs beside the block";
    rope->restoreShape(hanging);
    EXPECT_FLOAT_EQ(rope->restLength(), 3.0f);
    steps(20);
    lying = 0;
    for (size_t i = 0; i + 1 < rope->points().size(); ++i)
        lying += glm::length(rope->points()[i + 1] - rope->points()[i]);
    EXPECT_GT(lying, 2.9f) << "paid out, it hangs again";

    // Taken up again and paid out where it lies: it sags back to its full length.
    rope->takeUpSlack();
    steps(int(std::ceil(engine::Rope::kTakeUpSeconds / 0.02f)) + 1);
    rope->payOut();
    steps(50);
    lying = 0;
    for (size_t i = 0; i + 1 < rope->points().size(); ++i)
        lying += glm::length(rope->points()[i + 1] - rope->points()[i]);
    EXPECT_GT(lying, 2.9f) << "paid out where it lay";
}

// A strap over the rim of a drum, off its middle, slides off it while
// slack; taken up, it lies still from the end of the take-up on, however
// long it waits (the run must not depend on when Go is pressed), until an
// end moves.
TEST_F(RopeTest, ATakenUpRopeLiesStillUntilAnEndMoves) {
    GameObject* drum = GameObject::create("Drum");
    drum->transform()->setPosition({0, 0.4f, 0.3f});
    auto* round = drum->addComponent<engine::CylinderCollider>();
    round->radius = 0.4f;
    round->height = 0.8f;
    box("Floor", {0, -0.1f, 0}, {6, 0.2f, 6});
    anchor->transform()->setPosition({-1, 0.1f, 0});
    end->transform()->setPosition({1, 1.5f, 0.5f});
    rope->lay();
    steps(50);
    for (int i = 1; i <= 20; ++i) {
        end->transform()->setPosition({1, 1.5f - 1.4f * float(i) / 20, 0.5f});
        steps(1);
    }
    rope->takeUpSlack();
    steps(int(std::ceil(engine::Rope::kTakeUpSeconds / 0.02f)) + 1);
    ASSERT_FALSE(rope->takingUpSlack());
    const std::vector<Vec3> taut = rope->points();
    float highest = 0;
    for (const Vec3& p : taut) highest = std::max(highest, p.y);
    EXPECT_GT(highest, 0.8f) << "it lies over the drum";
    steps(100);
    float moved = 0;
    for (size_t i = 0; i < taut.size(); ++i) moved = std::max(moved, glm::length(rope->points()[i] - taut[i]));
    EXPECT_LT(moved, 1e-4f) << "still 2 s later";

    end->transform()->setPosition({1.1f, 0.1f, 0.5f});
    steps(1);
    moved = 0;
    for (size_t i = 0; i < taut.size(); ++i) moved = std::max(moved, glm::length(rope->points()[i] - taut[i]));
    EXPECT_GT(moved, 0.05f) << "its end moved: it follows again";
}

TEST_F(RopeTest, FollowsAFastDraggedEndWithoutTunnellingOrExploding) {
    box("Wall", {2, 1, 0}, {0.06f, 2, 2});  // a thin wall the end is dragged past, above it
    steps(50);
    // Dragged in a wide arc at about 6 m/s, over the wall and back.
    for (int i = 0; i < 100; ++i) {
        const float a = float(i) * 0.06f;
        end->transform()->setPosition({1 + 1.5f * std::sin(a), 2.2f + 0.5f * std::cos(a), 0});
        steps(1);
        ASSERT_TRUE(allFinite(rope->points()));
        ASSERT_EQ(rope->points().back(), end->transform()->position());
        for (size_t k = 0; k + 1 < rope->points().size(); ++k) {
            ASSERT_LT(glm::length(rope->points()[k + 1] - rope->points()[k]), 0.5f) << "step " << i;
        }
    }
    // No particle ended up inside the wall.
    for (const Vec3& p : rope->points()) EXPECT_FALSE(std::abs(p.x - 2) < 0.03f && p.y < 2);
}

TEST_F(RopeTest, SwitchedOffSolverFreezesTheRopeInItsSpace) {
    steps(100);
    const std::vector<Vec3> before = rope->points();
    solver->setEnabled(false);
    solverObject->transform()->setPosition({0, 0, 5});  // the vehicle drives on
    end->transform()->setPosition({5, 5, 5});           // and the end is pulled: nothing changes
    steps(10);
    ASSERT_EQ(rope->points().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(glm::length(rope->points()[i] - (before[i] + Vec3(0, 0, 5))), 0, 1e-4f);
    }
}

// The belt's collider on a vehicle with a body of its own (a truck): a body
// of its own too, in the solver's space; no solid until the rope freezes, and
// then never inside the block it lies on.
TEST_F(RopeTest, ABeltsColliderStandsAloneMeetsNothingUntilFrozenAndThenKeepsClear) {
    body(solverObject, 1000, true);
    // The end carried from above the anchor over the block and down to the
    // floor on its far side: the belt goes over the block and down both sides.
    anchor->transform()->setPosition({-0.6f, 0.25f, 0});
    end->transform()->setPosition({-0.6f, 1.5f, 0});
    rope->length = 2.3f;
    GameObject* block = box("Block", {0, 0.5f, 0}, {0.6f, 0.6f, 1});  // top at 0.8
    engine::Rigidbody* held = body(block, 20);
    box("Floor", {0, 0.1f, 0}, {6, 0.2f, 6});  // top at 0.2, where the block stands
    carryTheEndOverTheBlockAndDown();
    auto* collider = rope->gameObject()->addComponent<engine::MeshCollider>();
    collider->convex = true;
    steps(2);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr) << "not a piece of the vehicle's body";
    engine::RaycastHit hit;
    const engine::Ray down{{-0.2f, 2, 0}, {0, -1, 0}};  // onto the belt over the block
    ASSERT_TRUE(engine::PhysicsWorld::get().raycast(down, 5, hit));
    EXPECT_NE(hit.collider, collider) << "a simulated belt is not solid";
    EXPECT_FALSE(engine::PhysicsWorld::get().heldByBelt(*held));

    solver->setEnabled(false);
    steps(1);
    ASSERT_TRUE(engine::PhysicsWorld::get().raycast(down, 5, hit));
    EXPECT_EQ(hit.collider, collider) << "frozen, it is";
    EXPECT_TRUE(engine::PhysicsWorld::get().heldByBelt(*held)) << "over the block and down to the floor, it holds it";
    std::vector<engine::ColliderShape> pieces;
    collider->describeShape(pieces);
    ASSERT_FALSE(pieces.empty());
    const engine::Transform* frame = collider->frame();
    for (const engine::ColliderShape& p : pieces) {
        const Vec3 c = frame->transformPoint(p.local.position);
        const Vec3 axis = frame->rotation() * (p.local.rotation * Vec3(0, 1, 0));
        for (int k = 0; k <= 20; ++k) {
            const Vec3 q = c + axis * (p.halfHeight * (float(k) / 10 - 1));
            const Vec3 out = glm::max(glm::abs(q - Vec3(0, 0.5f, 0)) - Vec3(0.3f, 0.3f, 0.5f), Vec3(0));
            EXPECT_GE(glm::length(out), p.radius) << "a piece enters the block at " << q.x << " " << q.y;
        }
    }
}

// A belt holds a piece only where its rope is seen to hold it. A strap left
// lying on the deck that carries it, round the foot of a crate, touches the
// crate but holds nothing (the crate would slide over it), nor does the
// span that rises from the deck to the buckle beyond it; the same strap
// over the crate's top holds it.
struct BeltLay {
    const char* name;
    std::vector<Vec3> corners;  // the rope's centre line, anchor first
    bool held;
    friend void PrintTo(const BeltLay& lay, std::ostream* os) { *os << lay.name; }
};

class BeltLayTest : public RopeTest, public ::testing::WithParamInterface<BeltLay> {};

TEST_P(BeltLayTest, ABeltHoldsACrateOnlyWhereItsRopeIsOffTheDeck) {
    const BeltLay& lay = GetParam();
    body(solverObject, 1000, true);  // the truck the strap is fixed to
    box("Deck", {0, 0.1f, 0}, {6, 0.2f, 6}, solverObject->transform());
    engine::Rigidbody* crate = body(box("Crate", {0, 0.5f, 0}, {0.6f, 0.6f, 0.6f}), 20);
    // The centre line through the corners, 21 points evenly along it.
    std::vector<float> at{0};
    for (size_t i = 1; i < lay.corners.size(); ++i)
        at.push_back(at.back() + glm::length(lay.corners[i] - lay.corners[i - 1]));
    std::vector<Vec3> line;
    for (int k = 0; k <= 20; ++k) {
        const float s = at.back() * float(k) / 20;
        size_t i = 1;
        while (i + 1 < at.size() && at[i] < s) ++i;
        line.push_back(glm::mix(lay.corners[i - 1], lay.corners[i], (s - at[i - 1]) / (at[i] - at[i - 1])));
    }
    anchor->transform()->setPosition(line.front());
    end->transform()->setPosition(line.back());
    rope->length = at.back();
    auto* collider = rope->gameObject()->addComponent<engine::MeshCollider>();
    collider->convex = true;
    steps(1);
    rope->restoreShape(line);
    solver->setEnabled(false);
    steps(1);
    EXPECT_EQ(engine::PhysicsWorld::get().heldByBelt(*crate), lay.held);
}

// Deck top at 0.2; the crate from -0.3 to 0.3 across, 0.6 high. On the deck
// the rope's centre lies 4 cm above it and 5 cm off the crate.
INSTANTIATE_TEST_SUITE_P(
    Lays, BeltLayTest,
    ::testing::Values(
        BeltLay{"FlatRoundItsFootThenUpToItsBuckle",
                {{0.45f, 0.24f, -0.35f}, {-0.35f, 0.24f, -0.35f}, {-0.35f, 0.24f, 0.45f}, {-0.35f, 0.6f, 0.6f}},
                false},
        // Where a strap rises off the deck it is still too low for a solid
        // piece of the frozen belt, and holds nothing either.
        BeltLay{"ALittleOffTheDeckRoundItsFoot",
                {{0.45f, 0.265f, -0.35f}, {-0.35f, 0.265f, -0.35f}, {-0.35f, 0.265f, 0.45f}, {-0.35f, 0.6f, 0.6f}},
                false},
        BeltLay{"OverItsTop", {{0.45f, 0.24f, 0}, {0.35f, 0.85f, 0}, {-0.35f, 0.85f, 0}, {-0.45f, 0.24f, 0}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The car drives off in the same frame its belts freeze: its transform has
// moved before the step, the bodies in the physics world not yet. The belt is
// made where it lay, against the bodies where they were, so it still holds
// the block it goes over.
TEST_F(RopeTest, ABeltFrozenAsItsVehicleDrivesOffIsMadeWhereItLayAndHoldsWhatItLayOn) {
    anchor->transform()->setPosition({-0.6f, 0.25f, 0});
    end->transform()->setPosition({-0.6f, 1.5f, 0});
    rope->length = 2.3f;
    // Thin along the way the vehicle drives, like a seated dummy's lap.
    GameObject* block = box("Block", {0, 0.5f, 0}, {0.6f, 0.6f, 0.2f}, solverObject->transform());
    engine::Rigidbody* held = body(block, 20, true);  // carried until let go, like a dummy
    box("Floor", {0, 0.1f, 0}, {6, 0.2f, 6}, solverObject->transform());
    carryTheEndOverTheBlockAndDown();
    auto* collider = rope->gameObject()->addComponent<engine::MeshCollider>();
    collider->convex = true;
    steps(2);

    solver->setEnabled(false);
    held->isKinematic = false;
    // One step at 15 m/s, square to the belt: farther than the block is deep.
    solverObject->transform()->setPosition(solverObject->transform()->position() + Vec3(0, 0, 0.3f));
    steps(1);
    EXPECT_TRUE(engine::PhysicsWorld::get().heldByBelt(*held));
}

}  // namespace
}  // namespace physics_test
