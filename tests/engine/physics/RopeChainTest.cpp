// The rope solver on its own, without scene objects: particles, pinned ends
// and obstacles made here, stepped with a fixed 0.02 s step, and compared
// with closed forms where they exist.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/physics/RopeChain.h"

namespace physics_test {
namespace {

using engine::RopeChain;
using engine::RopeObstacle;
using engine::Vec3;

constexpr float kStep = 0.02f;
const Vec3 kGravity(0, -9.81f, 0);
const Vec3 kNoGravity(0);

btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

// Boxes the chain meets, kept alive for as long as the obstacles refer to them.
class Obstacles {
public:
    // A box of half extents `half` (margin included) at `centre`, turned `degrees` about z.
    void box(const Vec3& centre, const Vec3& half, float degrees = 0) {
        shapes_.push_back(std::make_unique<btBoxShape>(bt(half)));
        btTransform world;
        world.setIdentity();
        world.setOrigin(bt(centre));
        world.setRotation(btQuaternion(btVector3(0, 0, 1), btScalar(degrees * SIMD_PI / 180)));
        RopeObstacle o{shapes_.back().get(), world, {}, {}};
        shapes_.back()->getAabb(world, o.aabbMin, o.aabbMax);
        list_.push_back(o);
    }
    const std::vector<RopeObstacle>& list() const { return list_; }
    // The last box holds the chain's first or last point, as a rail holds a ratchet's hook.
    void holdsStart() { list_.back().holdsStart = true; }
    void holdsEnd() { list_.back().holdsEnd = true; }

private:
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<RopeObstacle> list_;
};

// Steps with the pinned ends held where they are.
void hold(RopeChain& chain, int steps, const Vec3& gravity, const std::vector<RopeObstacle>& obstacles = {}) {
    const Vec3 start = chain.positions().front(), end = chain.positions().back();
    for (int i = 0; i < steps; ++i) chain.step(kStep, gravity, start, start, end, end, obstacles);
}

float chainLength(const RopeChain& chain) {
    float length = 0;
    for (size_t i = 0; i + 1 < chain.positions().size(); ++i) {
        length += glm::length(chain.positions()[i + 1] - chain.positions()[i]);
    }
    return length;
}

// Puts every particle at rest at `positions`.
void placeAtRest(RopeChain& chain, const std::vector<Vec3>& positions) {
    chain.positions() = positions;
    chain.previous() = positions;
}

// ---- a slack chain never pushes ---------------------------------------------

// Particles closer together than the chain's rest spacing, at rest, without
// gravity: every segment is slack, so nothing may move them.
TEST(RopeChainTest, ASlackChainLeavesItsParticlesWhereTheyLie) {
    RopeChain chain;
    chain.lay({0, 0, 0}, {1, 0, 0}, 10, 2.0f);  // segments 0.1 long, 0.2 at rest
    std::vector<Vec3> bunched = chain.positions();
    for (size_t i = 1; i + 1 < bunched.size(); ++i) bunched[i] += Vec3(0, i % 2 ? 0.03f : -0.03f, 0.01f * float(i));
    placeAtRest(chain, bunched);
    hold(chain, 50, kNoGravity);
    for (size_t i = 0; i < bunched.size(); ++i) {
        EXPECT_LT(glm::length(chain.positions()[i] - bunched[i]), 1e-6f) << "particle " << i;
    }
}

struct EndCase {
    std::string name;
    float restLength;  // the ends are 1 apart
    friend void PrintTo(const EndCase& c, std::ostream* os) {
        *os << c.name << " (rest length " << c.restLength << ")";
    }
};

class RopeChainEndTest : public ::testing::TestWithParam<EndCase> {};

// The pinned ends go exactly where the caller moves them, slack or taut:
// the chain never pushes (or pulls) an end away from its place.
TEST_P(RopeChainEndTest, PinnedEndsGoExactlyWhereTheyAreMoved) {
    RopeChain chain;
    chain.lay({0, 0, 0}, {1, 0, 0}, 10, GetParam().restLength);
    Vec3 start(0), end(1, 0, 0);
    for (int i = 0; i < 50; ++i) {
        const Vec3 nextStart = start + Vec3(0, 0.01f, 0), nextEnd = end + Vec3(0.02f, 0, 0.01f);
        chain.step(kStep, kGravity, start, nextStart, end, nextEnd, {});
        start = nextStart;
        end = nextEnd;
        ASSERT_EQ(chain.positions().front(), start) << "step " << i;
        ASSERT_EQ(chain.positions().back(), end) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, RopeChainEndTest, ::testing::Values(EndCase{"Slack", 2.0f}, EndCase{"Taut", 0.5f}),
                         [](const auto& info) { return info.param.name; });

// ---- a hanging chain is a catenary -------------------------------------------

// The catenary y = c cosh(x / c) through (±a, 0) whose arc length is `length`:
// 2 c sinh(a / c) = length, solved for c by bisection.
float catenaryParameter(float a, float length) {
    double lo = 1e-3, hi = 1e3;
    for (int i = 0; i < 200; ++i) {
        const double c = 0.5 * (lo + hi);
        (2 * c * std::sinh(a / c) > length ? lo : hi) = c;
    }
    return float(0.5 * (lo + hi));
}

TEST(RopeChainTest, AHangingChainSettlesOnTheCatenaryOfItsLength) {
    const float a = 1, length = 3;
    RopeChain chain;
    chain.lay({-a, 0, 0}, {a, 0, 0}, 40, length);
    hold(chain, 1000, kGravity);  // 20 s: the swing has died down

    // A position-based chain stretches a little under its own weight (the
    // distance limits are met by a few iterations, not exactly), and never
    // hangs shorter than its rest length; its shape is the catenary of the
    // length it hangs at.
    const float hanging = chainLength(chain);
    EXPECT_GE(hanging, length) << "a hanging chain is no shorter than its rest length";
    EXPECT_LE(hanging, 1.02f * length) << "and stretches by 2 % at most";
    const float c = catenaryParameter(a, hanging);
    auto catenaryY = [&](float x) { return c * (std::cosh(x / c) - std::cosh(a / c)); };
    float lowest = 0;
    for (const Vec3& p : chain.positions()) {
        lowest = std::min(lowest, p.y);
        EXPECT_NEAR(p.y, catenaryY(p.x), 0.01f) << "at x = " << p.x;
        EXPECT_NEAR(p.z, 0, 1e-5f);
    }
    EXPECT_NEAR(lowest, catenaryY(0), 0.01f) << "sag " << -catenaryY(0);
}

// ---- obstacles ---------------------------------------------------------------

// A deck of planks far narrower than the reach of one particle in a substep,
// so that each particle has more planks near it than a short list of nearby
// obstacles would hold. The chain falls onto the deck and must rest on it.
TEST(RopeChainTest, AParticleAmongManyNearbyObstaclesPassesThroughNoneOfThem) {
    Obstacles deck;
    const float plankHalfWidth = 0.02f, top = 0;
    for (float x = -1.2f; x <= 1.2f; x += 2 * plankHalfWidth) {
        deck.box({x, top - 0.05f, 0}, {plankHalfWidth, 0.05f, 0.5f});
    }
    RopeChain chain;
    chain.lay({-1, 0.3f, 0}, {1, 0.3f, 0}, 20, 2.4f);
    hold(chain, 100, kGravity, deck.list());
    for (size_t i = 0; i < chain.positions().size(); ++i) {
        const Vec3& p = chain.positions()[i];
        EXPECT_GT(p.y, top + chain.radius) << "particle " << i << " at x = " << p.x << " sank into the deck";
        EXPECT_LT(p.y, 0.31f) << "particle " << i;
    }
}

// How deep the chain's centre line, its links sampled every 5 mm, lies inside any obstacle at most.
float deepestInside(const RopeChain& chain, const std::vector<RopeObstacle>& obstacles) {
    float deepest = 0;
    const std::vector<Vec3>& p = chain.positions();
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const int samples = int(std::ceil(glm::length(p[i + 1] - p[i]) / 0.005f));
        for (int k = 0; k <= samples; ++k) {
            for (const RopeObstacle& o : obstacles) {
                float distance;
                Vec3 normal;
                if (engine::distanceToObstacle(o, glm::mix(p[i], p[i + 1], float(k) / float(samples)), distance,
                                               normal)) {
                    deepest = std::max(deepest, -distance);
                }
            }
        }
    }
    return deepest;
}

// A strap's hook in a ratchet on the outside of a deck rail, 2 cm below the
// rail's top, and its rope drawn in over the rail to a point above the deck.
// The rail holds the hook, so the link to it may lie along the rail's face,
// but it leaves round the rail's top edge, never through it; the same with
// the pinned end at the chain's start.
class RopeChainHeldEndTest : public ::testing::TestWithParam<bool> {};

TEST_P(RopeChainHeldEndTest, TheLinkToAPinnedEndLeavesThePieceHoldingItRoundItsEdge) {
    const bool hookFirst = GetParam();
    Obstacles obstacles;
    obstacles.box({0, 1.85f, 0}, {1.1f, 0.15f, 1});        // the deck, top at 2.0
    obstacles.box({-1.05f, 2.06f, 0}, {0.05f, 0.06f, 1});  // the rail, x -1.1 to -1.0, top at 2.12
    hookFirst ? obstacles.holdsStart() : obstacles.holdsEnd();
    const Vec3 hook(-1.1f, 2.1f, 0), over(0, 2.35f, 0);
    RopeChain chain;
    hookFirst ? chain.lay(hook, over, 24, 1.15f) : chain.lay(over, hook, 24, 1.15f);
    hold(chain, 150, kGravity, obstacles.list());
    EXPECT_LT(deepestInside(chain, obstacles.list()), 0.002f);
    const Vec3 held = hookFirst ? chain.positions().front() : chain.positions().back();
    EXPECT_EQ(held, hook) << "the hook stays where it is pinned";
}

INSTANTIATE_TEST_SUITE_P(Ends, RopeChainHeldEndTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HookFirst" : "HookLast"; });

// Out-car 18's strap 2 as it lay plugged, in its crate's frame: its slack
// caught by friction in a bunch at the anchor on the deck, the rest drawn up
// the crate's back, over its top and past its front edge down to the hook,
// two links stretched to four times their length. Friction holding the
// particles either side of that edge where they were must not leave the
// link between them cutting through the crate.
TEST(RopeChainTest, AStrapDrawnTautOverAnEdgeKeepsOutOfTheCrateWhereFrictionHoldsIt) {
    Obstacles obstacles;
    obstacles.box({0, 0, 0}, {0.45f, 0.45f, 0.8f});  // the crate
    obstacles.box({0, -0.55f, 0}, {1.2f, 0.1f, 3});  // the deck it stands on
    std::vector<Vec3> lying{{0, -0.39f, -0.87f}};
    for (int i = 0; i < 5; ++i) lying.push_back({i % 2 ? 0.04f : -0.04f, -0.41f, -0.845f});
    for (int i = 0; i < 6; ++i) lying.push_back({0, -0.39f + 0.147f * float(i), -0.86f});
    lying.push_back({0, 0.424f, -0.85f});
    for (int i = 0; i < 9; ++i) lying.push_back({0, 0.503f + 0.0143f * float(i), -0.664f + 0.151f * float(i)});
    lying.insert(lying.end(), {{0, 0.147f, 0.84f}, {0.58f, -0.177f, 1.084f}, {0.58f, -0.35f, 1.15f}});
    RopeChain chain;
    chain.lay(lying.front(), lying.back(), int(lying.size()) - 1, 24 * 0.148f);
    placeAtRest(chain, lying);
    for (int second = 0; second < 2; ++second) {
        hold(chain, 50, kGravity, obstacles.list());
        EXPECT_LT(deepestInside(chain, obstacles.list()), 0.01f) << "after " << second + 1 << " s";
    }
}

struct SlopeCase {
    std::string name;
    float grip, friction;
    float leastSlide, mostSlide;  // metres along the slope in one second
    friend void PrintTo(const SlopeCase& c, std::ostream* os) {
        *os << c.name << " (grip " << c.grip << ", friction " << c.friction << ", slides " << c.leastSlide << " to "
            << c.mostSlide << " m)";
    }
};

class RopeChainSlopeTest : public ::testing::TestWithParam<SlopeCase> {};

// One free particle between two far-away ends on a slack chain, resting on
// a 20° slope: friction holds it back; without grip or friction it slides down
// nearly as a frictionless body would (s = g sin 20° t² / 2 = 1.68 m, less
// the solver's air drag).
TEST_P(RopeChainSlopeTest, FrictionHoldsAParticleOnASlope) {
    const SlopeCase& c = GetParam();
    const float degrees = 20, radians = degrees * float(M_PI) / 180;
    const Vec3 downSlope(-std::cos(radians), -std::sin(radians), 0), normal(-std::sin(radians), std::cos(radians), 0);
    Obstacles slope;
    slope.box({0, 0, 0}, {5, 0.1f, 1}, degrees);

    RopeChain chain;
    chain.grip = c.grip;
    chain.friction = c.friction;
    chain.lay({-20, 20, 0}, {20, 20, 0}, 2, 1000);  // slack: only the middle particle moves
    const Vec3 onSlope = normal * (0.1f + chain.radius + chain.skin);
    placeAtRest(chain, {{-20, 20, 0}, onSlope, {20, 20, 0}});
    hold(chain, 50, kGravity, slope.list());

    const Vec3 moved = chain.positions()[1] - onSlope;
    EXPECT_NEAR(glm::dot(moved, normal), 0, 0.005f) << "stays on the surface";
    const float slide = glm::dot(moved, downSlope);
    EXPECT_GE(slide, c.leastSlide);
    EXPECT_LE(slide, c.mostSlide);
}

INSTANTIATE_TEST_SUITE_P(Friction, RopeChainSlopeTest,
                         ::testing::Values(SlopeCase{"Default", RopeChain().grip, RopeChain().friction, 0, 0.15f},
                                           SlopeCase{"None", 0, 0, 1.2f, 1.7f}),
                         [](const auto& info) { return info.param.name; });

// ---- the dragged end's way round -------------------------------------------

// A crate on a deck between where the end is and where the finger goes: the
// end goes over the crate (not into the corner of crate and deck) and down the
// far side, always the clearance off both, in its drag plane; a finger deep
// inside the crate leaves the end on its surface, as near the finger as it gets.
struct SlideCase {
    const char* name;
    Vec3 to;
    bool arrives;
};

class SlideWayTest : public testing::TestWithParam<SlideCase> {};

TEST_P(SlideWayTest, TheEndGoesRoundACrateOnADeckNeverIntoEither) {
    Obstacles obstacles;
    obstacles.box({0, -0.5f, 0}, {3, 0.5f, 1});       // the deck, top at 0
    obstacles.box({0, 0.3f, 0}, {0.3f, 0.3f, 0.3f});  // a crate on it, top at 0.6
    const float clearance = 0.04f;
    const Vec3 from(-0.8f, 0.2f, 0.1f);
    const std::vector<Vec3> way = engine::slideWay(obstacles.list(), from, GetParam().to, clearance, {0, 0, 1});
    ASSERT_FALSE(way.empty());
    float highest = -1;
    for (const Vec3& p : way) {
        EXPECT_FLOAT_EQ(p.z, from.z) << "in its plane";
        highest = std::max(highest, p.y);
        for (const RopeObstacle& o : obstacles.list()) {
            float distance;
            Vec3 normal;
            ASSERT_TRUE(engine::distanceToObstacle(o, p, distance, normal));
            EXPECT_GT(distance, clearance - 1e-3f) << p.x << " " << p.y;
        }
    }
    EXPECT_GT(highest, 0.6f + clearance - 1e-3f) << "over the crate";
    if (GetParam().arrives) {
        EXPECT_LT(glm::length(way.back() - GetParam().to), 1e-4f);
    } else {
        EXPECT_LT(std::abs(way.back().x), 0.3f + clearance + 0.02f) << "stopped on the crate";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlideWayTest,
                         testing::Values(SlideCase{"LowBeyondTheCrate", {0.8f, 0.1f, 0.1f}, true},
                                         SlideCase{"HighBeyondTheCrate", {0.8f, 0.9f, 0.1f}, true},
                                         SlideCase{"DeepInsideTheCrate", {0.0f, 0.3f, 0.1f}, false}),
                         [](const testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
