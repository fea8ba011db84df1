#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/LevelChecker.h"
#include "engine/assets/Resources.h"
#include "tests/app/ShippedAssetsTest.h"

namespace {

// The checker forks a child per level; its table is read back from standard
// output.
class LevelCheckerTest : public ShippedAssetsTest {
protected:
    int check(const std::vector<cinch::ModeLevel>& levels, const cinch::GoldenTable& golden = {}) {
        testing::internal::CaptureStdout();
        const int code = cinch::runLevelChecker(levels, golden);
        table = testing::internal::GetCapturedStdout();
        return code;
    }
    bool printed(const std::string& text) const { return table.find(text) != std::string::npos; }

    std::string table;
};

// A flatbed with a strap and a ratchet, and what stands on its deck.
std::string truckLevel(const std::string& name, const std::string& cargo) {
    // `cargo` is pasted in front of the strap inside the flatbed's child list, so text that isn't
    // empty must end with a comma to keep the JSON valid. An empty string leaves a bare deck.
    return R"({"name": ")" + name + R"(", "children": [
      {"template": "Prefabs/Parts/Ground"},
      {"template": "Prefabs/Parts/Flatbed", "position": [-1.5, 0, -2], "children": [)" +
           cargo + R"(
        {"template": "Prefabs/Parts/Strap", "name": "Strap1", "position": [0, 2.06, -2.02],
         "overrides": {"Hook": {"position": [0, 1.07, 0.77]}}},
        {"template": "Prefabs/Parts/Ratchet", "name": "Ratchet1", "position": [-1.1, 2.1, -0.6]}]}]})";
}

// These paths start below the level's root and rely on the names Strap1 and Ratchet1 that
// truckLevel gives its parts.
constexpr const char* kStrapSolution =
    R"({"solution": [{"belt": "Flatbed/Strap1/Hook", "buckle": "Flatbed/Ratchet1"}]})";

TEST_F(LevelCheckerTest, ShippedLevelsOfBothModesPassInLevelOrder) {
    writeList({"CarOut01"}, {"CarIn01"});
    EXPECT_EQ(check({}), 0) << table;
    const size_t out = table.find("truck:1   CarOut01    1/1");
    const size_t in = table.find("car:1     CarIn01");
    ASSERT_NE(out, std::string::npos) << table;
    ASSERT_NE(in, std::string::npos) << table;
    EXPECT_LT(out, in);
    EXPECT_TRUE(printed("lost 6.")) << "the loose crate falls during the brake\n" << table;
    EXPECT_TRUE(printed("Dummy1")) << "the unbelted dummy is named\n" << table;
    EXPECT_TRUE(printed("checked 2 levels: 0 broken")) << table;
    EXPECT_TRUE(printed(" styles      inside launch other  stuck")) << "the drag styles' columns\n" << table;
}

TEST_F(LevelCheckerTest, ALevelWonWithoutBeltsIsBroken) {
    write("Prefabs/Level/Empty.json", truckLevel("Empty", ""));
    write("Prefabs/Level/Empty.solution.json", kStrapSolution);
    writeList({"Empty"}, {"CarIn01"});
    EXPECT_EQ(check({{false, 1}}), 1) << table;
    EXPECT_TRUE(printed("none: won with no belt buckled")) << table;
    EXPECT_TRUE(printed("checked 1 levels: 1 broken")) << table;
}

TEST_F(LevelCheckerTest, MissingSolutionsAndHiddenBeltEndsAreReported) {
    // A tall crate nearer the camera than the hook.
    write("Prefabs/Level/Hidden.json",
          truckLevel("Hidden", R"(
        {"template": "Prefabs/Parts/Crate", "name": "Tall", "position": [-0.55, 2.805, -1.45],
         "scale": [0.8, 1.6, 1.0]},)"));
    write("Prefabs/Level/Hidden.solution.json", kStrapSolution);
    write("Prefabs/Level/NoSolution.json", truckLevel("NoSolution", ""));
    writeList({"Hidden"}, {"NoSolution"});
    EXPECT_EQ(check({{false, 1}, {true, 1}}), 1) << table;
    EXPECT_TRUE(printed("Flatbed/Strap1/Hook cannot be pressed: Flatbed/Tall is in front")) << table;
    EXPECT_TRUE(printed("Prefabs/Level/NoSolution.solution.json: no solution")) << table;
    EXPECT_TRUE(printed("checked 2 levels: 2 broken")) << table;
}

// A second strap over the same crate is never needed, however the first is
// laid: each is left out in the checker's own drag and in every drag style.
TEST_F(LevelCheckerTest, ABeltThatIsNotNeededIsReportedInEveryDragStyle) {
    write("Prefabs/Level/TwoStraps.json", truckLevel("TwoStraps", R"(
        {"template": "Prefabs/Parts/Crate", "name": "Crate1", "position": [0, 2.505, -1.45]},
        {"template": "Prefabs/Parts/Strap", "name": "Strap2", "position": [0.3, 2.06, -2.02],
         "overrides": {"Hook": {"position": [0, 1.07, 0.37]}}},
        {"template": "Prefabs/Parts/Ratchet", "name": "Ratchet2", "position": [1.1, 2.1, 0.0], "rotation": [0, 180, 0]},)"));
    write("Prefabs/Level/TwoStraps.solution.json", R"({"solution": [
        {"belt": "Flatbed/Strap1/Hook", "buckle": "Flatbed/Ratchet1"},
        {"belt": "Flatbed/Strap2/Hook", "buckle": "Flatbed/Ratchet2"}]})");
    writeList({"TwoStraps"}, {"CarIn01"});
    EXPECT_EQ(check({{false, 1}}), 0) << "reported, not broken\n" << table;
    EXPECT_TRUE(printed(" WON,WON ")) << table;
    for (const char* style : {"lifted", "straight", "looped", "wrong-first"}) {
        const std::string note = std::string("without Flatbed/Strap1/Hook, ") + style + ", Go at 0.5 s: still won";
        EXPECT_TRUE(printed(note)) << note << "\n" << table;
    }
    EXPECT_TRUE(printed("checked 1 levels: 0 broken, 1 still won with a solution belt missing")) << table;
}

// A level its list does not have is a mistake in the flags: nothing is
// played, and the exit code says so.
TEST_F(LevelCheckerTest, LevelsOutsideTheirListAreRefusedBeforeAnyIsPlayed) {
    writeList({"CarOut01"}, {"CarIn01"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(check({{false, 1}, {true, 1}, {true, 2}}), 2) << table;
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("cinch: --levels: no car:2: the car list has 1 levels"), std::string::npos) << error;
    EXPECT_FALSE(printed("CarOut01")) << table;
}

// The list the game would refuse to start with is refused here too.
TEST_F(LevelCheckerTest, ABrokenLevelListIsRefusedBeforeAnyIsPlayed) {
    writeList({"CarOut01", "CarOut01"}, {"CarIn01"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(check({}), 1) << table;
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("OutCarLevelList entry 2 (CarOut01): the same level as OutCarLevelList entry 1"),
              std::string::npos)
        << error;
    EXPECT_FALSE(printed("CarIn01")) << table;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST_F(LevelCheckerTest, GoldenTableHoldsTheOutcomesWithoutTimesAndCatchesAChangedOutcome) {
    const std::string golden = (assets.path() / "level-outcomes.txt").string();
    writeList({"CarOut01"}, {"CarIn01"});
    ASSERT_EQ(check({}, {golden, true}), 0) << table;
    const std::string written = readFile(golden);
    EXPECT_EQ(written.substr(0, written.find('\n')).find("sec"), std::string::npos) << written;
    EXPECT_NE(written.find("truck:1   CarOut01    1/1  won"), std::string::npos) << written;
    EXPECT_NE(written.find("checked 2 levels: 0 broken, 0 still won with a solution belt missing, 0 lost with the "
                           "solution after careless input, 0 with a glitch, 0 with a piece off its place in a "
                           "solution win, 0 with a body moved before Go, "),
              std::string::npos)
        << written;
    // What the drag styles show is the physics' business; the summary says it.
    EXPECT_NE(written.find(" failing a drag style (lifted "), std::string::npos) << written;
    EXPECT_NE(written.find(" with a plugged end that cannot be taken out\n"), std::string::npos) << written;
    EXPECT_EQ(written.find(" cores"), std::string::npos) << "no timing in the summary either\n" << written;

    EXPECT_EQ(check({}, {golden}), 0) << "a second run has the same outcomes, whatever it took\n" << table;
    EXPECT_TRUE(printed("level outcomes as in")) << table;

    // Still no level broken, but truck level 1 is now another level.
    writeList({"CarOut02"}, {"CarIn01"});
    engine::Resources::unloadAll();
    EXPECT_EQ(check({}, {golden}), 1) << table;
    EXPECT_TRUE(printed("\n-truck:1   CarOut01")) << table;
    EXPECT_TRUE(printed("\n+truck:1   CarOut02")) << table;
    EXPECT_FALSE(printed("\n-car:1")) << "unchanged rows are not listed\n" << table;
    EXPECT_TRUE(printed("--update-golden")) << "says how to accept the change\n" << table;
    EXPECT_EQ(readFile(golden), written) << "comparing never writes";

    // A truck level added at the end of its list: its row is new, and no
    // other row changes (the summary counts one level more).
    writeList({"CarOut01", "CarOut02"}, {"CarIn01"});
    engine::Resources::unloadAll();
    EXPECT_EQ(check({}, {golden}), 1) << table;
    const std::string diff = table.substr(table.find("level outcomes differ"));
    EXPECT_NE(diff.find("\n+truck:2   CarOut02"), std::string::npos) << diff;
    EXPECT_EQ(diff.find("truck:1"), std::string::npos) << diff;
    EXPECT_EQ(diff.find("car:1"), std::string::npos) << diff;
    EXPECT_NE(diff.find("\n+checked 3 levels"), std::string::npos) << diff;
}

// The table without the seconds each level took and the whole check's time,
// which vary from run to run. (No std::regex: GCC's sanitizer build warns
// inside it.)
std::string withoutSeconds(const std::string& table) {
    std::istringstream lines(table);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        if (const size_t total = line.find(" s on "); total != std::string::npos && line.rfind("; ", total) != std::string::npos) {
            line.erase(line.rfind("; ", total));
        } else if (const size_t last = line.find_last_not_of("0123456789."); last != std::string::npos &&
                                                                             last + 1 < line.size() && line[last] == ' ') {
            line.erase(line.find_last_not_of(' ', last) + 1);
        }
        out += line + "\n";
    }
    return out;
}

// Plays that begin alike (the solution, the plays that leave out its later
// belt, the take-out) take their first steps once and go on from copies;
// with a trace each play is played whole, from loading the level: both end alike.
TEST_F(LevelCheckerTest, PlaysSharingTheirFirstStepsEndAsEachPlayedWhole) {
    writeList({"CarOut04"}, {"CarIn01"});
    check({{false, 1}});
    const std::string shared = table;
    const TempFolder traces;
    testing::internal::CaptureStdout();
    cinch::runLevelChecker({{false, 1}}, {}, (traces.path() / "trace.jsonl").string());
    const std::string whole = testing::internal::GetCapturedStdout();
    EXPECT_NE(shared.find("truck:1   CarOut04    2/2"), std::string::npos) << shared;
    EXPECT_EQ(withoutSeconds(shared), withoutSeconds(whole));
}

TEST_F(LevelCheckerTest, AMissingGoldenTableFailsTheCheck) {
    writeList({"CarOut01"}, {"CarIn01"});
    EXPECT_EQ(check({{false, 1}}, {(assets.path() / "none.txt").string()}), 1) << table;
    EXPECT_TRUE(printed("no level outcomes to compare with")) << table;
}

}  // namespace
