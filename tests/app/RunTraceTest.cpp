/*
 * Checks what a recorded trace step holds, by loading shipped levels with a RunTrace listening,
 * and checks TraceShape's depth on shapes written by hand. The fixture starts the game on the
 * repository's assets and a temporary data folder; place() loads one level and keeps the newest
 * step in `last`, which the level tests then compare with the live scene and with its own JSON.
 * The depth test needs no game at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/LevelCase.h"
#include "app/LevelRun.h"
#include "app/RunTrace.h"
#include "engine/assets/ObjectPath.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Rope.h"
#include "engine/platform/Storage.h"
#include "game/gameplay/LevelService.h"
#include "game/host/DesktopHostSettings.h"
#include "tests/support/TempFolder.h"

namespace {

using cinch::TraceShape;

class RunTraceTest : public testing::Test {
protected:
    void SetUp() override {
        // Assets left from an earlier test go before the root changes, and both folders are set
        // before the game starts, so that it starts on them.
        engine::Resources::unloadAll();
        engine::Resources::setRoot(CINCH_SOURCE_DIR "/assets");
        engine::Paths::setDataFolder(data.string());
        cinch::setUpGame(true, DesktopHostSettings{});
    }
    void TearDown() override {
        // The game goes down first, while the assets it uses are still loaded.
        cinch::tearDownGame();
        engine::Resources::unloadAll();
        engine::Resources::setRoot("");
    }

    // Places a shipped level with a trace watching; the last step seen is in `last`.
    void place(cinch::ModeLevel level) {
        std::string problem;
        cases = cinch::LevelCase::readList({level}, problem);
        ASSERT_EQ(cases.size(), 1u) << problem;
        run = std::make_unique<cinch::LevelRun>(cases.front());
        // Registered before the load, so that steps recorded during it are caught too. The step is
        // copied, and each new one replaces the one before.
        trace.addListener([this](const cinch::TraceStep& step) { last = step; });
        ASSERT_TRUE(run->load(problem)) << problem;
    }
    // The reference points into `last`, so it must not be used once another step has arrived. An
    // unknown name throws, which fails the test.
    const cinch::TraceBody& body(const std::string& name) const {
        for (const cinch::TraceBody& b : last.bodies) {
            if (b.name == name) return b;
        }
        throw std::runtime_error("no body " + name);
    }

    TempFolder data;
    cinch::RunTrace trace;
    std::vector<cinch::LevelCase> cases;
    // Declared after the trace and the cases, so it is destroyed before both of them.
    std::unique_ptr<cinch::LevelRun> run;
    cinch::TraceStep last;
};

// Out-car 4: two crates (boxes of 0.85 m), two straps of 25 points from the
// deck to their hooks; a strap is plugged once its hook is in its ratchet.
TEST_F(RunTraceTest, BodiesCarryTheirShapesAndRopesTheirPointsInOrder) {
    place({false, 4});
    const cinch::TraceBody& crate = body("Flatbed/Crate2");
    ASSERT_TRUE(crate.shapes);
    ASSERT_EQ(crate.shapes->size(), 1u);
    const TraceShape& box = crate.shapes->front();
    EXPECT_EQ(box.type, TraceShape::Type::Box);
    ASSERT_EQ(box.half.size(), 3u);
    // Extents are measured from the centre: half of 0.85 m is 0.425.
    EXPECT_NEAR(box.half[0], 0.425f, 1e-4f);
    EXPECT_NEAR(glm::length(box.center), 0, 1e-4f);
    // The dot product of two unit quaternions is 1 or -1 when they describe the same rotation,
    // because q and -q turn alike; hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(crate.rot, last.vehicleRot)), 1, 1e-3f) << "the crate stands square on the deck";
    ASSERT_TRUE(last.vehicleShapes);
    EXPECT_GE(last.vehicleShapes->size(), 4u) << "deck, headboard, rails";

    ASSERT_EQ(last.ropes.size(), 2u);
    engine::GameObject* level = LevelService::Instance()->CurLevelGo();
    for (const cinch::TraceRope& rope : last.ropes) {
        SCOPED_TRACE(rope.name);
        EXPECT_FALSE(rope.plugged);
        const engine::Rope* r = engine::findChildByPath(level, rope.name)->getComponent<engine::Rope>();
        ASSERT_EQ(rope.points.size(), r->points().size());
        // Both ends are compared with the live rope, which also fixes the direction: the first
        // point is at the anchor and the last at the free end. Reversed points would fail.
        EXPECT_LT(glm::length(rope.points.front() - r->anchor->position()), 0.05f) << "from the anchor";
        EXPECT_LT(glm::length(rope.points.back() - r->freeEnd->position()), 0.1f) << "to the hook";
    }
    std::string problem;
    // Plugging runs the level on, so `last` now holds a newer step; only the second strap may have
    // changed to plugged.
    ASSERT_TRUE(run->plug(cases.front().solution[1], problem)) << problem;
    EXPECT_FALSE(last.ropes[0].plugged);
    EXPECT_TRUE(last.ropes[1].plugged);

    // The step is written out and parsed again, so names, array lengths and nesting are checked as
    // a reader of the trace would meet them.
    const nlohmann::json line = nlohmann::json::parse(last.toJson());
    EXPECT_EQ(line["ropes"][1]["name"], "Flatbed/Strap2");
    EXPECT_EQ(line["ropes"][1]["plugged"], true);
    EXPECT_EQ(line["ropes"][1]["points"].size(), last.ropes[1].points.size());
    const nlohmann::json& shape = line["bodies"][1]["shapes"][0];
    EXPECT_EQ(shape["type"], "box");
    EXPECT_EQ(shape["half"].size(), 3u);
    EXPECT_EQ(shape["rot"].size(), 4u);
    EXPECT_EQ(line["bodies"][1]["rot"].size(), 4u);
    EXPECT_EQ(line["vehicle"]["shapes"].size(), last.vehicleShapes->size());
}

// A dummy's limbs are capsules along their own y and its head a sphere,
// each placed where its collider is in the limb's frame.
TEST_F(RunTraceTest, DummyLimbsAreCapsulesAlongTheirOwnYAndTheHeadASphere) {
    place({true, 1});
    int capsules = 0, spheres = 0;
    for (const cinch::TraceBody& b : last.bodies) {
        ASSERT_TRUE(b.dummy) << b.name;
        ASSERT_TRUE(b.shapes);
        for (const TraceShape& s : *b.shapes) {
            // A comparison adds 1 or 0, so each shape is counted under its own type.
            capsules += s.type == TraceShape::Type::Capsule;
            spheres += s.type == TraceShape::Type::Sphere;
            // A sphere has just a radius, a capsule a radius and a half length. A box with its
            // three extents would fail here.
            ASSERT_EQ(s.half.size(), s.type == TraceShape::Type::Sphere ? 1u : 2u) << b.name;
        }
    }
    EXPECT_GE(capsules, 8);
    EXPECT_EQ(spheres, 1);
}

struct DepthCase {
    const char* what;
    TraceShape shape;
    engine::Vec3 point;
    float depth;
};

// Depth inside a piece: the distance to its surface, negative outside.
TEST(TraceShapeDepth, IsTheDistanceToTheSurfaceInsideAndMinusItOutside) {
    const engine::Quat turned = glm::angleAxis(glm::half_pi<float>(), engine::Vec3(0, 0, 1));  // local y along -x
    // Spans x from 0.5 to 1.5 and y from -0.2 to 0.2. The corner case is 0.3 past the side and 0.4
    // above the top, so its distance is the diagonal, 0.5.
    const TraceShape box{TraceShape::Type::Box, {1, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.2f, 1}};
    // Radius 0.3 and half length 0.5, lying along x once turned. The point at x = 0.3 is 0.3 from
    // the round side but only 0.2 from the end, so 0.2 is its depth.
    const TraceShape cylinder{TraceShape::Type::Cylinder, {0, 0, 0}, turned, {0.3f, 0.5f}};
    // The half length of 0.4 leaves out the caps: the upper cap's centre is at 1 + 0.4 = 1.4, so a
    // point at 1.45 is 0.05 from it and 0.1 - 0.05 = 0.05 deep.
    const TraceShape capsule{TraceShape::Type::Capsule, {0, 1, 0}, {1, 0, 0, 0}, {0.1f, 0.4f}};
    const TraceShape sphere{TraceShape::Type::Sphere, {0, 0, 2}, {1, 0, 0, 0}, {0.25f}};
    const DepthCase cases[] = {
        {"box centre", box, {1, 0, 0}, 0.2f},
        {"box, near its top", box, {1.3f, 0.15f, 0}, 0.05f},
        {"box, above it", box, {1, 0.5f, 0}, -0.3f},
        {"box, off a corner", box, {1.8f, 0.6f, 0}, -0.5f},
        {"cylinder, on its axis", cylinder, {0.3f, 0, 0}, 0.2f},
        {"cylinder, beside its round side", cylinder, {0, 0.4f, 0}, -0.1f},
        {"cylinder, past its end", cylinder, {-0.7f, 0, 0}, -0.2f},
        {"capsule, in its cap", capsule, {0, 1.45f, 0}, 0.05f},
        {"capsule, beside it", capsule, {0.3f, 1, 0}, -0.2f},
        {"sphere", sphere, {0, 0.2f, 2}, 0.05f},
    };
    for (const DepthCase& c : cases) EXPECT_NEAR(c.shape.depth(c.point), c.depth, 1e-4f) << c.what;
}

}  // namespace
