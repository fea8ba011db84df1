#include <cmath>

#include "engine/physics/Rope.h"
#include "engine/physics/RopeSolver.h"
#include "PhysicsFixture.h"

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

}  // namespace
}  // namespace physics_test
