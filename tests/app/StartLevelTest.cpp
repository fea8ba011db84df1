// The game binary with --level, and on a level list it must refuse: the
// real `cinch` as a process of its own, as a designer starts it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "tests/app/ShippedAssetsTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

struct StartCase {
    const char* flag;
    const char* level;  // the template placed
    const char* save;   // what the save then holds
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << "--level " << c.flag; }
};

class StartLevelTest : public ::testing::TestWithParam<StartCase> {};

// A new player's save: truck level 1, so car mode is still locked on the
// home panel; the flag opens a car level all the same.
TEST_P(StartLevelTest, TheGameStartsAtThatLevelOfThatMode) {
    const StartCase& c = GetParam();
    TempFolder folder;
    folder.write("script.txt", std::string("wait-for ") + c.level + " 8\n");
    const std::string data = (folder.path() / "data").string();
    ChildProcess cinch({CINCH_BINARY, "--headless", "--data-dir", data, "--level", c.flag, "--script",
                        (folder.path() / "script.txt").string()});
    const auto status = cinch.waitForExit(60);
    ASSERT_TRUE(status && WIFEXITED(*status)) << cinch.output();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << c.level << " was not placed\n" << cinch.output();
    std::ifstream save(data + "/PlayerData");
    const std::string text((std::istreambuf_iterator<char>(save)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.save), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Flags, StartLevelTest,
                         ::testing::Values(StartCase{"car:3", "CarIn03", R"("_IsInCar":true,"_InCarLevel":3,)"},
                                           StartCase{"truck:7", "CarOut07",
                                                     R"("_IsInCar":false,"_InCarLevel":1,"_OutCarLevel":7,)"}),
                         [](const auto& info) { return std::string(info.param.level); });

class BrokenListStartTest : public ShippedAssetsTest {};

// The game says what is wrong, naming the entry, and starts nothing: no
// level half played, no save written.
TEST_F(BrokenListStartTest, TheGameRefusesToStartNamingTheEntry) {
    writeList({"CarOut01", "CarOut02", "CarOut21"}, {"CarIn01"});
    TempFolder folder;
    const std::string data = (folder.path() / "data").string();
    ChildProcess cinch({CINCH_BINARY, "--headless", "--frames", "400", "--data-dir", data},
                       {{"CINCH_ASSETS", (assets.path() / "assets").string()}});
    const auto status = cinch.waitForExit(30);
    ASSERT_TRUE(status && WIFEXITED(*status)) << cinch.output();
    EXPECT_EQ(WEXITSTATUS(*status), cinch::GameApp::AssetsMissing) << cinch.output();
    const std::string line =
        "cinch: the game cannot start: Data/AssetConfig/LevelConfig.json: OutCarLevelList "
        "entry 3 (CarOut21): Prefabs/Level/CarOut21.json: no such asset under " +
        (assets.path() / "assets").string() + "\n";
    EXPECT_NE(cinch.output().find(line), std::string::npos) << cinch.output();
    EXPECT_FALSE(std::filesystem::exists(data + "/PlayerData")) << "nothing of the player's was touched";
}

}  // namespace
