#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

#include "BeltScenes.h"
#include "engine/core/EngineContext.h"

namespace physics_test {
namespace {

struct BeltCase {
    const char* name;
    RunResult (*run)(bool belted);
    bool belted;
    // Lets the test framework print a case by its name instead of dumping its raw bytes.
    friend void PrintTo(const BeltCase& c, std::ostream* os) { *os << c.name; }
};

class BeltHoldTest : public PhysicsFixture, public ::testing::WithParamInterface<BeltCase> {};

// Both brakes, belted and unbelted: the frozen belts' colliders (with their
// cables) hold what lies under them; without belts both are thrown out.
TEST_P(BeltHoldTest, FrozenBeltHoldsAndNoBeltThrows) {
    const BeltCase& c = GetParam();
    const RunResult result = c.run(c.belted);
    // One comparison serves both kinds of case: a belted load must stay up and an unbelted one
    // must fall, which also shows that the stop is hard enough to need the belt.
    EXPECT_EQ(result.thrown, !c.belted);
}

INSTANTIATE_TEST_SUITE_P(Brakes, BeltHoldTest,
                         ::testing::Values(BeltCase{"DummyDeadStopBelted", runDummyInCar, true},
                                           BeltCase{"DummyDeadStopUnbelted", runDummyInCar, false},
                                           BeltCase{"CrateTwoSecondStopBelted", runCrateOnTruck, true},
                                           BeltCase{"CrateTwoSecondStopUnbelted", runCrateOnTruck, false}),
                         [](const ::testing::TestParamInfo<BeltCase>& info) { return std::string(info.param.name); });

struct StrapCase {
    const char* name;
    Cargo cargo;
    Stop stop;
};

class StrapHoldTest : public PhysicsFixture, public ::testing::WithParamInterface<StrapCase> {};

// Frozen straps over what trucks carry, at the instant start to 14 m/s and
// at both stops: the strapped piece ends where it was strapped (within the
// 0.25 m the level checker allows), and the same piece without its strap is
// thrown off.
TEST_P(StrapHoldTest, StrapHoldsItsPieceInPlaceAndThePieceAloneIsThrown) {
    const StrapCase& c = GetParam();
    const StrapRun strapped = runStrapOnTruck(c.cargo, c.stop, true);
    EXPECT_FALSE(strapped.thrown);
    EXPECT_LT(strapped.shifted, 0.25f);
    engine::EngineContext unstrapped;
    EXPECT_TRUE(runStrapOnTruck(c.cargo, c.stop, false).thrown);
}

INSTANTIATE_TEST_SUITE_P(Cargo, StrapHoldTest,
                         ::testing::Values(StrapCase{"CrateDeadStop", Cargo::Crate, Stop::Dead},
                                           StrapCase{"CrateTwoSecondStop", Cargo::Crate, Stop::TwoSeconds},
                                           StrapCase{"StandingDrumDeadStop", Cargo::StandingDrum, Stop::Dead},
                                           StrapCase{"StandingDrumTwoSecondStop", Cargo::StandingDrum,
                                                     Stop::TwoSeconds},
                                           StrapCase{"LyingDrumDeadStop", Cargo::LyingDrum, Stop::Dead},
                                           StrapCase{"LyingDrumTwoSecondStop", Cargo::LyingDrum, Stop::TwoSeconds},
                                           StrapCase{"PipeBundleDeadStop", Cargo::PipeBundle, Stop::Dead},
                                           StrapCase{"PipeBundleTwoSecondStop", Cargo::PipeBundle, Stop::TwoSeconds},
                                           StrapCase{"WideLoadDeadStop", Cargo::WideLoad, Stop::Dead},
                                           StrapCase{"WideLoadTwoSecondStop", Cargo::WideLoad, Stop::TwoSeconds}),
                         [](const ::testing::TestParamInfo<StrapCase>& info) { return std::string(info.param.name); });

std::string hex(const std::string& bytes) {
    std::string out;
    // Two digits and the terminator.
    char buffer[3];
    // The bytes are taken as unsigned because a negative char would be widened with leading ones:
    // 0x80 would print as ffffff80 and be cut to ff.
    for (unsigned char b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        out += buffer;
    }
    return out;
}

using DeterminismTest = PhysicsFixture;

TEST_F(DeterminismTest, TwoRunsOfTheSameSceneAreBitIdentical) {
    const RunResult first = runDummyInCar(true);
    // The second run in a reset world, as a process playing many level runs has it.
    engine::Runtime::get().reset();
    const RunResult second = runDummyInCar(true);
    // No tolerance is allowed. The nine bodies give seven floats apiece, 252 bytes or 504 hex
    // digits, and a single differing bit fails the test.
    EXPECT_EQ(hex(first.state), hex(second.state));
}

// Prints the final state for the cross-process check below; skipped unless asked for.
TEST_F(DeterminismTest, PrintFinalState) {
    if (!std::getenv("CINCH_PHYSICS_PRINT_STATE")) GTEST_SKIP();
    std::printf("STATE:%s\n", hex(runDummyInCar(true).state).c_str());
}

TEST_F(DeterminismTest, AnotherProcessGetsTheSameBits) {
    const std::string mine = hex(runDummyInCar(true).state);
    const std::string command = "CINCH_PHYSICS_PRINT_STATE=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=DeterminismTest.PrintFinalState 2>/dev/null | grep '^STATE:'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    EXPECT_EQ(output, "STATE:" + mine);
}

}  // namespace
}  // namespace physics_test
