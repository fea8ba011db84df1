/*
 * Checks how LevelService turns a level number into a placed level, and how it keeps the flags and
 * counters around it. Placement tests write a level list, call Init to read it and LoadLevel to
 * place an entry, then look at CurLevelGo, the flags and the log. The list is split into halves,
 * the first for out-car levels and the second for in-car ones, and a number beyond its half starts
 * over. The argument of LoadLevel picks the half, while the vehicle found in the template picks
 * the anchor.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelService.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

class LevelServiceTest : public GameplayFixture {};

// expectedEntry counts from 1 over the whole list, matching the template names E1 to En.
struct WrapCase {
    int entries;
    bool inCar;
    int level;
    int expectedEntry;
    friend void PrintTo(const WrapCase& c, std::ostream* os) {
        *os << c.entries << " entries, " << (c.inCar ? "in-car" : "out-car") << " level " << c.level;
    }
};

class LevelWrapTest : public GameplayFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LevelWrapTest, LevelNumberPicksTheEntryOfItsHalf) {
    const WrapCase c = GetParam();
    // The list has to be written before Init, and the level number set before LoadLevel, which
    // picks the entry from it.
    writeLevelList(c.entries);
    LevelService::Instance()->Init();
    PlayerData* player = PlayerData::Instance();
    player->SetIsInCar(c.inCar);
    if (c.inCar) {
        player->SetInCarCurLevel(c.level);
    } else {
        player->SetOutCarCurLevel(c.level);
    }
    LevelService::Instance()->LoadLevel(c.inCar);
    ASSERT_NE(LevelService::Instance()->CurLevelGo(), nullptr);
    // Appended rather than concatenated: GCC 12 warns falsely on "E" + string.
    std::string expected = "E";
    expected += std::to_string(c.expectedEntry);
    EXPECT_EQ(LevelService::Instance()->CurLevelGo()->name(), expected);
}

// The expected entries follow from a half of entries / 2, rounded down: (level - 1) % half + 1,
// plus half for in-car. Out-car level 45 of 40 entries gives 44 % 20 + 1 = 5, and in-car level 21
// gives 0 + 1 + 20 = 21. With 41 entries the half is still 20, so entry 41 is out of reach. With 2
// the half is 1, and in-car level 7 gives entry 2.
INSTANTIATE_TEST_SUITE_P(Entries, LevelWrapTest,
                         ::testing::Values(WrapCase{40, false, 1, 1}, WrapCase{40, false, 20, 20},
                                           WrapCase{40, false, 21, 1}, WrapCase{40, false, 45, 5},
                                           WrapCase{40, true, 1, 21}, WrapCase{40, true, 20, 40},
                                           WrapCase{40, true, 21, 21}, WrapCase{41, true, 20, 40},
                                           WrapCase{41, true, 21, 21}, WrapCase{41, false, 41, 1},
                                           WrapCase{2, true, 7, 2}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) {
                             // Test names must be unique and free of spaces, so this builds names
                             // such as 40EntriesOutCarLevel1.
                             const WrapCase& c = info.param;
                             return std::to_string(c.entries) + "Entries" + (c.inCar ? "InCar" : "OutCar") + "Level" +
                                    std::to_string(c.level);
                         });

// One entry rounds down to a half of zero, which leaves nothing to wrap within. The second part
// uses a list that is long enough, so the level number 0 is the only cause left.
TEST_F(LevelServiceTest, TooShortAListOrALevelBelowOnePlacesNothingAndSaysSo) {
    writeLevelList(1);
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(false);
    EXPECT_EQ(LevelService::Instance()->CurLevelGo(), nullptr);
    EXPECT_TRUE(logged("at least two are needed"));

    writeLevelList(4);
    engine::Resources::unloadAll();
    LevelService::Instance()->Init();
    PlayerData::Instance()->SetOutCarCurLevel(0);
    LevelService::Instance()->LoadLevel(false);
    EXPECT_EQ(LevelService::Instance()->CurLevelGo(), nullptr);
    EXPECT_TRUE(logged("below 1"));
}

TEST_F(LevelServiceTest, MissingTemplateIsLoggedByNameAfterClearingTheOldLevel) {
    writeLevelList(4);
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(false);
    // A handle turns false once its object is destroyed, so it can still be tested after the next
    // load, unlike a raw pointer.
    engine::Handle<engine::GameObject> old = LevelService::Instance()->CurLevelGo();
    ASSERT_TRUE(old);
    LevelService::Instance()->_isFail = true;
    assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Missing", "Missing"}));
    // Makes Init read the list just rewritten; writeLevelList unloads by itself, but a plain write
    // does not.
    engine::Resources::unloadAll();
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(false);
    EXPECT_FALSE(old);
    EXPECT_FALSE(LevelService::Instance()->_isFail);
    EXPECT_TRUE(logged("Prefabs/Level/Missing"));
}

TEST_F(LevelServiceTest, LoadLevelDestroysTheOldLevelAtOnceAndClearsTheFlags) {
    writeLevelList(4);
    LevelService* levels = LevelService::Instance();
    levels->Init();
    levels->LoadLevel(false);
    engine::Handle<engine::GameObject> first = levels->CurLevelGo();
    levels->_isStartMove = levels->_isFail = levels->_isSucceed = true;
    levels->LoadLevel(false);
    EXPECT_FALSE(first) << "destroyed at once, not at the end of the frame";
    EXPECT_FALSE(levels->_isStartMove || levels->_isFail || levels->_isSucceed);
    // The template E1 has no components, so this controller comes from the load itself.
    EXPECT_TRUE(levels->_levelController);
}

TEST_F(LevelServiceTest, AnchorFollowsTheMoverNotTheModeFlag) {
    // Inside stands in the out-car half and Outside in the in-car half, so in both loads the mode
    // and the vehicle disagree. The mover sits on a child, so it has to be found below the root.
    // The templates' x of 3 gives way to 0 under the anchor.
    assets.write("Prefabs/Level/Inside.json", R"({"name": "Inside", "position": [3, 0, 0],
        "children": [{"name": "Car", "components": [{"type": "CarInsideController"}]}]})");
    assets.write("Prefabs/Level/Outside.json", R"({"name": "Outside", "position": [3, 0, 0]})");
    assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Inside", "Outside"}));
    LevelService* levels = LevelService::Instance();
    levels->Init();
    levels->LoadLevel(false);
    engine::GameObject* level = levels->CurLevelGo();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform()->parent(), carInsideRoot->transform());
    EXPECT_EQ(level->transform()->localPosition(), engine::Vec3(0));

    levels->LoadLevel(true);
    level = levels->CurLevelGo();
    EXPECT_EQ(level->name(), "Outside");
    EXPECT_EQ(level->transform()->parent(), carRoot->transform());
    EXPECT_EQ(level->transform()->localPosition(), engine::Vec3(0));
}

TEST_F(LevelServiceTest, InCarLevelWithoutItsAnchorIsNotPlaced) {
    assets.write("Prefabs/Level/Inside.json", R"({"name": "Inside",
        "children": [{"name": "Car", "components": [{"type": "CarInsideController"}]}]})");
    assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Inside", "Inside"}));
    // The fixture's carInsideRoot pointer is dead after this and must not be used in the rest of
    // the test.
    engine::destroyImmediate(carInsideRoot);
    LevelService* levels = LevelService::Instance();
    levels->Init();
    levels->LoadLevel(true);
    EXPECT_EQ(levels->CurLevelGo(), nullptr);
    EXPECT_EQ(carRoot->transform()->childCount(), 0u) << "nothing left under the out-car anchor";
    EXPECT_FALSE(levels->_levelController);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "LevelService: no active object tagged CarInsidePos for the in-car level Inside; "
                             "no level placed"));
    levels->StartMove();  // nothing left to drive
    runSeconds(8);
    EXPECT_FALSE(levels->_isSucceed);
}

TEST_F(LevelServiceTest, StartMoveWithoutMoversOnlySetsTheFlag) {
    writeLevelList(2);
    LevelService::Instance()->Init();
    LevelService::Instance()->LoadLevel(false);
    LevelService::Instance()->StartMove();
    EXPECT_TRUE(LevelService::Instance()->_isStartMove);
    // Eight seconds runs past the seven at which a vehicle would win.
    runSeconds(8);
    EXPECT_FALSE(LevelService::Instance()->_isSucceed);
}

TEST_F(LevelServiceTest, AddLevelRaisesTheCurrentModeAndTheOverallCounter) {
    PlayerData* player = PlayerData::Instance();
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
    // The largest 32-bit int. The overall counter starts one below it, so the first AddLevel still
    // raises it and the second shows it holding; the out-car counter has to hold from the first
    // call.
    player->SetOutCarCurLevel(2147483647);
    player->SetCurLevel(2147483646);
    LevelService::Instance()->AddLevel();
    EXPECT_EQ(player->OutCarCurLevel(), 2147483647);
    EXPECT_EQ(player->CurLevel(), 2147483647);
    LevelService::Instance()->AddLevel();
    EXPECT_EQ(player->CurLevel(), 2147483647);
}

}  // namespace
