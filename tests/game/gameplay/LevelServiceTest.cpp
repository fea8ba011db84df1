/*
 * Drives LevelService along the path from list file to placed level and checks what it leaves
 * behind. Most tests write LevelConfig.json and level templates into the fixture's assets, call
 * Init so that the service takes up the list, set level numbers in PlayerData where the default
 * will not do, and call LoadLevel with the mode. The outcome is read from CurLevelGo, the flags
 * and the log. LevelService and PlayerData are singletons, so order matters: the list must be in
 * place before Init, and the level number before LoadLevel. ListProblem is the exception, as it
 * checks the list without Init.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelService.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

class LevelServiceTest : public GameplayFixture {};

// One row of the wrap table. The entry placed is (level - 1) % entries + 1 in the list of the
// chosen mode: level 45 with 20 entries gives 44 % 20 = 4, so entry 5.
struct WrapCase {
    int outCar, inCar;  // entries in each mode's list
    bool IsinCar;
    int level;
    std::string expected;  // the template placed
    // GoogleTest finds this by argument-dependent lookup and prints the case in words when it
    // fails.
    friend void PrintTo(const WrapCase& c, std::ostream* os) {
        *os << c.outCar << "+" << c.inCar << " entries, " << (c.IsinCar ? "in-car" : "out-car") << " level " << c.level;
    }
};

class LevelWrapTest : public GameplayFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LevelWrapTest, LevelNumberPicksTheEntryOfItsModesList) {
    const WrapCase c = GetParam();
    writeLevelList(c.outCar, c.inCar);
    LevelService::Instance()->Init();
    PlayerData* player = PlayerData::Instance();
    player->SetIsInCar(c.IsinCar);
    if (c.IsinCar) {
        // The level number goes to the counter of the mode under test alone, so a LoadLevel that
        // read the other mode's counter would place the wrong entry in the cases above level 1.
        player->SetInCarCurLevel(c.level);
    } else {
        player->SetOutCarCurLevel(c.level);
    }
    LevelService::Instance()->LoadLevel(c.IsinCar);
    // Has to be an ASSERT: the next line dereferences the pointer.
    ASSERT_NE(LevelService::Instance()->CurLevelGo(), nullptr);
    EXPECT_EQ(LevelService::Instance()->CurLevelGo()->name(), c.expected);
}

// 20 + 20 is the shipped layout: a save's level numbers play what they
// played when both modes shared one list of 40. A 21st out-car level is
// played by out-car level 21 and moves no in-car level.
INSTANTIATE_TEST_SUITE_P(Entries, LevelWrapTest,
                         ::testing::Values(WrapCase{20, 20, false, 1, "O1"}, WrapCase{20, 20, false, 20, "O20"},
                                           WrapCase{20, 20, false, 21, "O1"}, WrapCase{20, 20, false, 45, "O5"},
                                           WrapCase{20, 20, true, 1, "I1"}, WrapCase{20, 20, true, 20, "I20"},
                                           WrapCase{20, 20, true, 21, "I1"}, WrapCase{21, 20, false, 21, "O21"},
                                           WrapCase{21, 20, false, 22, "O1"}, WrapCase{21, 20, true, 20, "I20"},
                                           WrapCase{21, 20, true, 21, "I1"}, WrapCase{1, 1, true, 7, "I1"},
                                           WrapCase{3, 1, false, 2147483647, "O1"}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) {
                             // The list sizes, mode and level together make the test name.
                             // GoogleTest demands unique names, so a new row must differ from the
                             // others in at least one of the four.
                             const WrapCase& c = info.param;
                             return std::to_string(c.outCar) + "And" + std::to_string(c.inCar) + "Entries" +
                                    (c.IsinCar ? "InCar" : "OutCar") + "Level" + std::to_string(c.level);
                         });

TEST_F(LevelServiceTest, AnEmptyListOrALevelBelowOnePlacesNothingAndSaysSo) {
    writeLevelList(2, 0);
    LevelService::Instance()->Init();
    // The in-car list is the empty one here. A wrap by its length would divide by zero, so the
    // service has to notice the empty list first.
    LevelService::Instance()->LoadLevel(true);
    EXPECT_EQ(LevelService::Instance()->CurLevelGo(), nullptr);
    EXPECT_TRUE(logged("the InCarLevelList of the level list has no entry"));
    LevelService::Instance()->LoadLevel(false);
    EXPECT_NE(LevelService::Instance()->CurLevelGo(), nullptr) << "the other mode still plays";

    // Both lists are filled again, which leaves the level number as the one reason for placing
    // nothing.
    writeLevelList(2, 2);
    LevelService::Instance()->Init();
    // Zero is the nearest number below the valid range. Taken through the wrap formula it would
    // give index -1.
    PlayerData::Instance()->SetOutCarCurLevel(0);
    LevelService::Instance()->LoadLevel(false);
    EXPECT_EQ(LevelService::Instance()->CurLevelGo(), nullptr);
    EXPECT_TRUE(logged("below 1"));
}

TEST_F(LevelServiceTest, MissingTemplateIsLoggedByNameAfterClearingTheOldLevel) {
    writeLevelList(2, 2);
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(false);
    // A handle instead of a raw pointer: it turns false once the object is destroyed, so it can
    // still be tested after the next load.
    engine::Handle<engine::GameObject> old = LevelService::Instance()->CurLevelGo();
    ASSERT_TRUE(old);
    // Set by hand so that the check below can tell a cleared flag from one that was never set. The
    // clearing must happen even though the new level fails to load.
    LevelService::Instance()->_isFail = true;
    assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Missing"}, {"I1"}));
    // Drops the assets loaded so far, so that the following Init works from the rewritten list and
    // not from the earlier one.
    engine::Resources::unloadAll();
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(false);
    EXPECT_FALSE(old);
    EXPECT_FALSE(LevelService::Instance()->_isFail);
    EXPECT_TRUE(logged("Prefabs/Level/Missing"));
}

// What a designer can get wrong in the list: each is refused in one line
// that names the list, the entry and what is wrong.
struct BrokenListCase {
    // Serves both as the test name suffix and as the printed form of the case, so it must be
    // unique and made of letters, digits or underscores.
    const char* name;
    std::vector<std::string> outCar, inCar;
    // The start of the expected message after the file path. What follows it is left open, which
    // the EmptyFile and FailsToLoad cases use: they stop at the template's path.
    std::string problem;
    friend void PrintTo(const BrokenListCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenLevelListTest : public GameplayFixture, public ::testing::WithParamInterface<BrokenListCase> {};

TEST_P(BrokenLevelListTest, IsRefusedNamingTheEntryAndWhatIsWrong) {
    const BrokenListCase& c = GetParam();
    // Called for the templates it writes, O1 to O3 and I1 to I2. Its list is replaced below by the
    // one of the case, so an entry such as O4 has no template behind it.
    writeLevelList(3, 2);
    assets.write("Prefabs/Level/Empty.json", "");
    assets.write("Prefabs/Level/Broken.json", R"({"name": "Broken", "components": [{"type": "NoSuchComponent"}]})");
    assets.write("Data/AssetConfig/LevelConfig.json", levelListJson(c.outCar, c.inCar));
    engine::Resources::unloadAll();
    const std::string problem = LevelService::ListProblem();
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    // rfind with position 0 can match only at the very start, so this is a prefix test, and the
    // path and problem must open the message.
    EXPECT_EQ(problem.rfind("Data/AssetConfig/LevelConfig.json: " + c.problem, 0), 0u) << problem;
}

// Entries count from 1, and a duplicate is reported at its later place: in O1, O2, O1 it is entry
// 3 that is refused, pointing back to entry 1. The two lists share one set of names, with the
// out-car list taken as the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Lists, BrokenLevelListTest,
    ::testing::Values(
        BrokenListCase{"Duplicate",
                       {"O1", "O2", "O1"},
                       {"I1"},
                       "OutCarLevelList entry 3 (O1): the same level as "
                       "OutCarLevelList entry 1"},
        BrokenListCase{"InBothModes",
                       {"O1"},
                       {"I1", "O1"},
                       "InCarLevelList entry 2 (O1): the same level as "
                       "OutCarLevelList entry 1"},
        BrokenListCase{"Missing",
                       {"O1", "O2", "O4"},
                       {"I1"},
                       "OutCarLevelList entry 3 (O4): Prefabs/Level/O4.json: "
                       "no such asset"},
        BrokenListCase{
            "EmptyFile", {"O1"}, {"I1", "Empty"}, "InCarLevelList entry 2 (Empty): Prefabs/Level/Empty.json"},
        BrokenListCase{
            "FailsToLoad", {"Broken"}, {"I1"}, "OutCarLevelList entry 1 (Broken): Prefabs/Level/Broken.json"},
        BrokenListCase{"NoName", {"O1", ""}, {"I1"}, "OutCarLevelList entry 2: no level name"},
        BrokenListCase{"NoInCarLevel", {"O1"}, {}, "InCarLevelList is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lists of unequal length are well formed, and the check needs neither Init nor a loaded level.
TEST_F(LevelServiceTest, AWellFormedListHasNoProblem) {
    writeLevelList(21, 20);
    EXPECT_EQ(LevelService::ListProblem(), "");
}

TEST_F(LevelServiceTest, LoadLevelDestroysTheOldLevelAtOnceAndClearsTheFlags) {
    writeLevelList(2, 2);
    LevelService* levels = LevelService::Instance();
    levels->Init();
    levels->LoadLevel(false);
    engine::Handle<engine::GameObject> first = levels->CurLevelGo();
    // All three start out true, so each has to be cleared by the second load for the check to
    // pass.
    levels->_isStartMove = levels->_isFail = levels->_isSucceed = true;
    levels->LoadLevel(false);
    // No frame is stepped between the load and this check, so a destruction put off to the end of
    // the frame would fail here.
    EXPECT_FALSE(first) << "destroyed at once, not at the end of the frame";
    EXPECT_FALSE(levels->_isStartMove || levels->_isFail || levels->_isSucceed);
    EXPECT_TRUE(levels->_levelController);
}

TEST_F(LevelServiceTest, AnchorFollowsTheMoverNotTheModeFlag) {
    // The position of 3 along x is there to be overridden: the level must end up at its anchor's
    // origin wherever its template stood.
    assets.write("Prefabs/Level/Inside.json", R"({"name": "Inside", "position": [3, 0, 0],
        "children": [{"name": "Car", "components": [{"type": "CarInsideController"}]}]})");
    assets.write("Prefabs/Level/Outside.json", R"({"name": "Outside", "position": [3, 0, 0]})");
    // The lists are crossed on purpose. The level with a CarInsideController is listed as out-car
    // and the one without as in-car, so mode and mover disagree in both loads.
    assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Inside"}, {"Outside"}));
    LevelService* levels = LevelService::Instance();
    levels->Init();
    levels->LoadLevel(false);
    engine::GameObject* level = levels->CurLevelGo();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform()->parent(), carInsideRoot->transform());
    EXPECT_EQ(level->transform()->localPosition(), engine::Vec3(0));

    levels->LoadLevel(true);
    // Fetched again because the second load destroyed the object the pointer referred to.
    level = levels->CurLevelGo();
    EXPECT_EQ(level->name(), "Outside");
    EXPECT_EQ(level->transform()->parent(), carRoot->transform());
    EXPECT_EQ(level->transform()->localPosition(), engine::Vec3(0));
}

TEST_F(LevelServiceTest, InCarLevelWithoutItsAnchorIsNotPlaced) {
    assets.write("Prefabs/Level/Inside.json", R"({"name": "Inside",
        "children": [{"name": "Car", "components": [{"type": "CarInsideController"}]}]})");
    assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Inside"}, {"Inside"}));
    // Removed before the load, so the search for the in-car anchor finds no object when the level
    // has to be placed.
    engine::destroyImmediate(carInsideRoot);
    LevelService* levels = LevelService::Instance();
    levels->Init();
    levels->LoadLevel(true);
    EXPECT_EQ(levels->CurLevelGo(), nullptr);
    // The level must not fall back to the other anchor, and a half-placed copy must not stay there
    // either.
    EXPECT_EQ(carRoot->transform()->childCount(), 0u) << "nothing left under the out-car anchor";
    EXPECT_FALSE(levels->_levelController);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "LevelService: no active object tagged CarInsidePos for the in-car level Inside; "
                             "no level placed"));
    levels->StartMove();  // nothing left to drive
    // VerdictTest sees the verdict fall between 6.9 and 7.1 seconds after StartMove, so 8 seconds
    // run well past it.
    runSeconds(8);
    EXPECT_FALSE(levels->_isSucceed);
}

// The flag is set even when the level has nothing to drive, but no verdict follows: success stays
// false past the time at which a moving level would be judged.
TEST_F(LevelServiceTest, StartMoveWithoutMoversOnlySetsTheFlag) {
    writeLevelList(1, 1);
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(false);
    LevelService::Instance()->StartMove();
    EXPECT_TRUE(LevelService::Instance()->_isStartMove);
    runSeconds(8);
    EXPECT_FALSE(LevelService::Instance()->_isSucceed);
}

TEST_F(LevelServiceTest, AddLevelRaisesTheCurrentModeAndTheOverallCounter) {
    PlayerData* player = PlayerData::Instance();
    // AddLevel takes no mode argument and goes by this flag. The counters start at 1, so the
    // in-car and overall ones become 2 while the out-car one stays.
    player->SetIsInCar(true);
    LevelService::Instance()->AddLevel();
    EXPECT_EQ(player->InCarCurLevel(), 2);
    EXPECT_EQ(player->OutCarCurLevel(), 1);
    EXPECT_EQ(player->CurLevel(), 2);
}

// The largest level number is a plateau, never a wrap to a negative number
// (which would place no level on every start after).
TEST_F(LevelServiceTest, AddLevelAtTheLargestNumberStaysThere) {
    PlayerData* player = PlayerData::Instance();
    player->SetOutCarCurLevel(2147483647);
    // One below the limit, so the first AddLevel still raises this counter while the out-car one
    // is already held. The second call then finds the overall counter at the limit too.
    player->SetCurLevel(2147483646);
    LevelService::Instance()->AddLevel();
    EXPECT_EQ(player->OutCarCurLevel(), 2147483647);
    EXPECT_EQ(player->CurLevel(), 2147483647);
    LevelService::Instance()->AddLevel();
    EXPECT_EQ(player->CurLevel(), 2147483647);
}

}  // namespace
