/*
 * Feeds hand-made trace steps to a RunJudge and compares its findings with distances that can be
 * worked out on paper, without running any physics. The fixture builds single steps and a standard
 * one-second run from them; a test picks the crate's positions and the rope's points, then reads
 * findings() after the last step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/RunJudge.h"
#include "app/RunTrace.h"

namespace {

using cinch::RunFindings;
using cinch::TraceShape;

// Steps written by hand: a truck with a 2 m deck of 0.3 m and a crate of
// 1 m on it, one strap, Go after the first step.
class RunJudgeTest : public testing::Test {
protected:
    // No vehicle pose is set, and one position serves as both the crate's world and local place.
    // Without a rope argument the strap is still listed, but has no points.
    cinch::TraceStep step(const std::string& phase, double t, const engine::Vec3& crate,
                          std::vector<engine::Vec3> rope = {}) const {
        cinch::TraceStep s;
        s.phase = phase;
        s.t = t;
        s.vehicle = "Lorry";
        s.vehicleShapes = deck;
        cinch::TraceBody body;
        body.name = "Lorry/Crate1";
        body.pos = crate;
        body.local = crate;
        body.shapes = box;
        s.bodies.push_back(body);
        s.ropes.push_back({"Lorry/Strap1", true, std::move(rope)});
        return s;
    }
    // Go at t = 0 with the crate at `atGo`, then the crate at `then` for a second.
    RunFindings run(const engine::Vec3& atGo, const engine::Vec3& then, const std::vector<engine::Vec3>& rope = {}) {
        cinch::RunJudge judge(trace);
        judge.see(step("home", 0, atGo, rope));
        // Fifty steps of 0.02 s end at t = 1, but the crate is at `then` only up to i = 10, t =
        // 0.2, and back at `atGo` afterwards. A throw must therefore be found from the steps on
        // the way, not from the final position.
        for (int i = 1; i <= 50; ++i) judge.see(step("run", i * 0.02, i <= 10 ? then : atGo, rope));
        return judge.findings();
    }

    cinch::RunTrace trace;
    cinch::TraceShapes box = std::make_shared<std::vector<TraceShape>>(
        std::vector<TraceShape>{{TraceShape::Type::Box, {0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0.5f}}});
    // The deck's top is at 1.85 + 0.15 = 2.0, so a crate with half a metre below its centre rests
    // on it at y = 2.5, the position the tests use at Go.
    cinch::TraceShapes deck = std::make_shared<std::vector<TraceShape>>(
        std::vector<TraceShape>{{TraceShape::Type::Box, {0, 1.85f, 0}, {1, 0, 0, 0}, {1, 0.15f, 2}}});
};

TEST_F(RunJudgeTest, APieceThrownUpOrAcrossInTheFirstHalfSecondIsLaunchedOneDraggedAlongIsNot) {
    const engine::Vec3 go(0, 2.5f, 0);
    // The cases lie on both sides of the limits: 0.40 m up or 0.35 m across is reported, 0.25 m up
    // with 0.20 m across is not. Along z, the deck's long side, even 0.8 m is no launch.
    const struct {
        const char* what;
        engine::Vec3 then;
        std::vector<std::string> launched;
    } cases[] = {
        {"thrown up", go + engine::Vec3(0, 0.4f, 0), {"Lorry/Crate1 0.40 m up"}},
        {"thrown across", go + engine::Vec3(-0.35f, 0, 0), {"Lorry/Crate1 0.35 m sideways"}},
        {"left behind by the start", go + engine::Vec3(0, 0, 0.8f), {}},
        {"lifted a little", go + engine::Vec3(0.2f, 0.25f, 0), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(run(go, c.then).launched, c.launched) << c.what;
}

TEST_F(RunJudgeTest, TheDeepestRopePointInsideABodyAtGoIsMeasuredFromTheShapes) {
    const engine::Vec3 go(0, 2.5f, 0);
    RunFindings over = run(go, go, {{-1, 3.02f, 0}, {0, 3.02f, 0}, {1, 3.02f, 0}});
    EXPECT_EQ(over.ropeInside, 0) << "a rope on top of the crate is outside it";
    EXPECT_EQ(over.ropeInsideAt, "");

    // The crate's top is at 3.0, so the middle point is 0.4 m below it and 0.5 m from the sides;
    // the nearest face gives the depth.
    RunFindings through = run(go, go, {{-1, 2.6f, 0}, {0, 2.6f, 0}, {1, 2.6f, 0}});
    EXPECT_NEAR(through.ropeInside, 0.4f, 1e-4f);
    EXPECT_EQ(through.ropeInsideAt, "Lorry/Strap1 in Lorry/Crate1 0.40 m");

    // Neither point is inside, so testing the points alone would find nothing; the link passes x =
    // 0 at 2.7, 0.3 m under the top.
    RunFindings link = run(go, go, {{-1, 2.7f, 0}, {1, 2.7f, 0}});
    EXPECT_NEAR(link.ropeInside, 0.3f, 1e-4f) << "a link through the crate between two points outside it";

    // At z = 1.5 the rope is clear of the crate, which ends at 0.5. The first point is 0.05 m
    // under the deck's top and the second 0.01 m, and the deeper one is reported.
    RunFindings deck = run(go, go, {{-0.9f, 1.95f, 1.5f}, {0, 1.99f, 1.5f}});
    EXPECT_NEAR(deck.ropeInside, 0.05f, 1e-4f) << "the vehicle's pieces count too";
    EXPECT_EQ(deck.ropeInsideAt, "Lorry/Strap1 in Lorry 0.05 m");

    RunFindings grazing = run(go, go, {{0, 2.0f - 0.008f, 1.5f}});
    EXPECT_EQ(grazing.ropeInside, 0) << "within a centimetre is lying on it";
}

TEST_F(RunJudgeTest, EveryPieceFarFromWhereItWasAtGoIsDisplacedOnlyAStrappedOneIsOffPlace) {
    const engine::Vec3 go(0, 2.5f, 0);
    cinch::RunJudge judge(trace);
    judge.see(step("home", 0, go));
    // The crate slides 0.3 m along the deck while the strap has no points.
    judge.see(step("run", 0.02, go + engine::Vec3(0, 0, 0.3f)));
    const RunFindings f = judge.findings();
    EXPECT_EQ(f.displaced, std::vector<std::string>{"Lorry/Crate1 0.30 m"});
    EXPECT_TRUE(f.offPlace.empty()) << "no belt held it";
}

}  // namespace
