#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Soak.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/host/DesktopHostSettings.h"
#include "tests/app/ShippedAssetsTest.h"

namespace {

// Leaves an object at the scene root each time its level starts, as a
// level part that forgets to clean up after itself would.
class LitterOnStart final : public engine::Component {
public:
    void onStart() override { engine::GameObject::create("Litter"); }
};

// Keeps 128 kB for good each time its level starts, as a cache that is
// never trimmed would.
class HoardOnStart final : public engine::Component {
public:
    void onStart() override { hoard.emplace_back(128 * 1024, 'x'); }
    static inline std::vector<std::string> hoard;
};

// The shipped assets copied to a temporary folder whose level list each
// test writes, so a short soak (a cycle is every level of the list played
// with its solution and then without belts) runs through the real game
// scene and parts in this process. The report is read back from standard output.
class SoakTest : public ShippedAssetsTest {
protected:
    // CarOut01 under another name, with `extra` as the first child of its root.
    void writeCarOut01As(const std::string& name, const std::string& extra) const {
        const auto folder = assets.path() / "assets/Prefabs/Level";
        std::ifstream shipped(folder / "CarOut01.json");
        std::string level((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
        level.replace(level.find("\"CarOut01\""), 10, "\"" + name + "\"");
        level.insert(level.find("\"children\": [") + 13, extra);
        write("Prefabs/Level/" + name + ".json", level);
        std::filesystem::copy_file(folder / "CarOut01.solution.json", folder / (name + ".solution.json"));
    }

    int soak(long levels, long reportEvery) {
        testing::internal::CaptureStdout();
        const int code = cinch::runSoak({levels, reportEvery}, DesktopHostSettings{});
        report = testing::internal::GetCapturedStdout();
        return code;
    }
    bool printed(const std::string& text) const { return report.find(text) != std::string::npos; }

    std::string report;
};

TEST_F(SoakTest, LevelsPlayedOverAndOverLeaveNoObjectsAndNoMemoryBehind) {
    writeList({"CarOut01"}, {"CarIn01"});
    EXPECT_EQ(soak(10, 4), 0) << report;
    EXPECT_TRUE(printed("     4 levels  rss ")) << report;
    EXPECT_TRUE(printed("     8 levels  rss ")) << report;
    EXPECT_TRUE(printed("    10 levels  rss ")) << "the last level is reported too\n" << report;
    EXPECT_TRUE(printed("from level 4 on: rss ")) << "memory is judged from the first report after a cycle\n" << report;
    EXPECT_TRUE(printed("after every level from 4 on")) << report;
    EXPECT_TRUE(printed("soak passed: 10 levels in ")) << report;
    EXPECT_TRUE(printed("; 0 not ending as the level promises")) << report;
}

TEST_F(SoakTest, ObjectsALevelLeavesBehindFailTheSoakFromTheNextCycleOn) {
    engine::ComponentRegistry::add<LitterOnStart>("LitterOnStart");
    writeCarOut01As("Littering", R"({"name": "Litterbug", "components": [{"type": "LitterOnStart"}]},)");
    writeList({"Littering"}, {"CarIn01"});
    EXPECT_EQ(soak(6, 2), 1) << report;
    EXPECT_TRUE(printed("objects left behind from level 5 on")) << report;
    EXPECT_TRUE(printed("soak FAILED")) << report;
    EXPECT_TRUE(printed("; 0 not ending as the level promises")) << "the littering level still plays\n" << report;
}

TEST_F(SoakTest, HeapALevelKeepsFailsTheSoak) {
    if (mallinfo2().uordblks == 0) GTEST_SKIP() << "malloc is not glibc's (AddressSanitizer): no heap figures";
    engine::ComponentRegistry::add<HoardOnStart>("HoardOnStart");
    writeCarOut01As("Hoarding", R"({"name": "Hoarder", "components": [{"type": "HoardOnStart"}]},)");
    writeList({"Hoarding"}, {"CarIn01"});
    const int code = soak(12, 4);
    HoardOnStart::hoard.clear();
    EXPECT_EQ(code, 1) << report;
    const size_t heap = report.find(", heap ");
    ASSERT_NE(heap, std::string::npos) << report;
    double first = 0, most = 0, growth = 0, allowed = 0;
    ASSERT_EQ(std::sscanf(report.c_str() + heap, ", heap %lf kB, at most %lf kB later (%lf kB, %lf kB allowed)", &first,
                          &most, &growth, &allowed),
              4)
        << report;
    EXPECT_EQ(allowed, 256);
    EXPECT_GE(growth, 4 * 128) << "four plays after the first cycle kept 128 kB each\n" << report;
    EXPECT_TRUE(printed("objects back to")) << report;
    EXPECT_TRUE(printed("soak FAILED")) << report;
}

TEST_F(SoakTest, PlaysThatDoNotEndAsTheLevelPromisesAreNamedAndFailTheSoak) {
    // A crate standing beside the truck is on the ground before Go: the
    // level is lost before its belt can be buckled.
    writeCarOut01As("Dropped", R"({"template": "Prefabs/Parts/Crate", "name": "Dropped", "position": [4, 0.6, 6]},)");
    writeList({"Dropped"}, {"CarIn01"});
    EXPECT_EQ(soak(2, 2), 1) << report;
    EXPECT_TRUE(printed("  level 1 (Dropped, solution): ")) << report;
    EXPECT_TRUE(printed("  level 2 (Dropped, no belts): Dropped was on the ground before Go")) << report;
    EXPECT_TRUE(printed("memory not judged")) << report;
    EXPECT_TRUE(printed("; 2 not ending as the level promises")) << report;
}

}  // namespace
