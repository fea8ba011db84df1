/*
 * Runs the vehicles through their timed sequence and checks each stage: driving from StartMove,
 * braking at 5 s and the verdict at 7 s. SetUp places the bare in-car vehicle, and the tests
 * advance the clock with step and runSeconds. A loss, a skip, a retry or a stopped clock is put
 * between StartMove and the verdict to see what becomes of the win. Results are read from
 * LevelService's flags, the player's counters, the panels, the recorded host calls and the save
 * file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/data/PlayerDataJson.h"
#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/LevelController.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

class VehicleMoverTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        writeVehicleLevels();
        PlayerData::Instance()->SetIsInCar(true);
        // With two entries, each in-car number lands on Car. Using 3 makes the number in the event
        // key differ from both the entry's position and the starting level 1.
        PlayerData::Instance()->SetInCarCurLevel(3);
        LevelService::Instance()->Init();
        LevelService::Instance()->LoadLevel(true);
        step();  // UIManage opens the home panel as the scene starts
        car = LevelService::Instance()->CurLevelGo()->getComponent<CarInsideController>();
    }

    // Matches anywhere in the call, so `part` can be the event name alone or the name together
    // with its key.
    size_t eventsNamed(const std::string& part) const {
        const auto calls = host->objectCalls("com.lumerix.UMEvent");
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [&](const std::string& c) { return c.find(part) != std::string::npos; }));
    }

    CarInsideController* car = nullptr;
};

TEST_F(VehicleMoverTest, DrivesForFiveSecondsThenStopsDeadAndWinsAtSeven) {
    ASSERT_NE(car, nullptr);
    const engine::Vec3 start = car->transform()->position();
    LevelService::Instance()->StartMove();
    step();
    EXPECT_NEAR(glm::length(car->transform()->position() - start), 0.04f, 1e-4f) << "speed 2 x 0.02 s per step";
    runSeconds(4.99);
    const engine::Vec3 atBrake = car->transform()->position();
    // At speed 2 another second of driving would cover 2 units, so the limit of 1 below tells the
    // shake from continued driving.
    runSeconds(1.0);
    EXPECT_FALSE(car->_isMoving);
    EXPECT_LT(glm::length(car->transform()->position() - atBrake), 1.0f) << "only the shake moves it";
    EXPECT_FALSE(LevelService::Instance()->_isSucceed);
    runSeconds(1.02);
    EXPECT_TRUE(LevelService::Instance()->_isSucceed);
    EXPECT_EQ(PlayerData::Instance()->InCarCurLevel(), 4);
    EXPECT_TRUE(UIManage::Instance->WinPanel->gameObject()->activeSelf());
    EXPECT_FALSE(UIManage::Instance->HomePanel->gameObject()->activeSelf());
    EXPECT_EQ(eventsNamed("LevelSuccess"), 2u) << "once through each analytics format";
    EXPECT_EQ(eventsNamed("LevelSuccess,LevelID-CarInSide3"), 1u) << "the key names the level just played";
}

// The win is written to the disk when it is declared, not in a frame of the
// drive or the braking.
TEST_F(VehicleMoverTest, TheWinIsSavedAtTheVerdictNotDuringTheRun) {
    const std::string save = data.string() + "/PlayerData";
    // Reads the file afresh on each call, so it shows what is on the disk and not what PlayerData
    // holds in memory; -1 stands for a record that cannot be read.
    const auto savedInCarLevel = [&] {
        std::ifstream in(save, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string problem;
        const auto record = PlayerDataJson::read(text.str(), problem);
        return record ? record->_InCarLevel : -1;
    };
    ASSERT_NE(car, nullptr);
    LevelService::Instance()->StartMove();
    // Taken after StartMove, so a write made as the run starts does not count.
    const auto untouched = std::filesystem::last_write_time(save);
    runSeconds(6.98);
    EXPECT_FALSE(LevelService::Instance()->_isSucceed);
    EXPECT_EQ(std::filesystem::last_write_time(save), untouched) << "nothing is written while the car moves";
    runSeconds(0.04);
    ASSERT_TRUE(LevelService::Instance()->_isSucceed);
    EXPECT_EQ(savedInCarLevel(), 4);
}

TEST_F(VehicleMoverTest, ALossDuringTheRunSuppressesTheWin) {
    LevelService::Instance()->StartMove();
    // Six seconds is after the brake and before the verdict, so the loss arrives with the braking
    // sequence already under way.
    runSeconds(6);
    LevelService::Instance()->_isFail = true;
    runSeconds(2);
    EXPECT_FALSE(LevelService::Instance()->_isSucceed);
    EXPECT_EQ(PlayerData::Instance()->InCarCurLevel(), 3);
    EXPECT_FALSE(UIManage::Instance->WinPanel->gameObject()->activeSelf());
    EXPECT_EQ(eventsNamed("LevelSuccess"), 0u);
}

// A skip granted during the run (the skip panel's reward) has already won
// the level: the braking sequence of either vehicle must not win it again.
TEST_F(VehicleMoverTest, ALevelSkippedDuringTheRunIsNotWonAgain) {
    for (const bool inCar : {true, false}) {
        PlayerData* player = PlayerData::Instance();
        player->SetIsInCar(inCar);
        // This replaces the level from SetUp, so `car` must not be used in this test.
        LevelService::Instance()->LoadLevel(inCar);
        // The pass before ends with the win panel open, which would satisfy the check at the end
        // of this one, so it is closed first.
        UIManage::Instance->WinPanel->ClosePanel();
        UIManage::Instance->HomePanel->OpenPanel();
        step();
        const int before = inCar ? player->InCarCurLevel() : player->OutCarCurLevel();
        host->clearCalls();
        LevelService::Instance()->StartMove();
        runSeconds(3);
        UIManage::Instance->HomePanel->NextDo();
        // Three seconds before the skip and five after it make 8 s, past the verdict.
        runSeconds(5);
        EXPECT_EQ(inCar ? player->InCarCurLevel() : player->OutCarCurLevel(), before + 1) << inCar;
        EXPECT_EQ(eventsNamed("LevelSuccess"), 0u) << inCar;
        EXPECT_TRUE(UIManage::Instance->WinPanel->gameObject()->activeSelf()) << inCar;
        EXPECT_TRUE(UIManage::Instance->HomePanel->gameObject()->activeSelf()) << "the skip leaves it open";
    }
}

TEST_F(VehicleMoverTest, TimeScaleZeroHoldsTheRun) {
    LevelService::Instance()->StartMove();
    engine::Time::setTimeScale(0);
    runSeconds(10);
    // The sequence waits in scaled time, so at scale 0 the brake is not reached.
    EXPECT_TRUE(car->_isMoving);
    EXPECT_FALSE(LevelService::Instance()->_isSucceed);
}

TEST_F(VehicleMoverTest, RetryingMidRunEndsTheOldRoutineWithItsLevel) {
    LevelService::Instance()->StartMove();
    runSeconds(3);
    LevelService::Instance()->LoadLevel(true);
    // The new level is not started, so a win here could come only from the old routine, whose
    // seventh second falls within this wait.
    runSeconds(5);
    EXPECT_FALSE(LevelService::Instance()->_isSucceed);
    EXPECT_EQ(PlayerData::Instance()->InCarCurLevel(), 3);
}

TEST_F(VehicleMoverTest, CameraFollowsTheCarRigidlyIncludingTheShake) {
    step();  // the mover's start binds the camera
    ASSERT_EQ(camera->m_Target.get(), car->transform());
    EXPECT_FALSE(camera->NeedLerp());
    LevelService::Instance()->StartMove();
    // The camera's step runs before the car's, so each step it takes the
    // car's pose of the step before: the same motion, one step behind.
    engine::Vec3 carBefore = car->transform()->position();
    // 400 steps of 0.02 s make 8 s, which covers the drive, the shake and the verdict.
    for (int i = 0; i < 400; ++i) {
        step();
        // The offset is the car's position minus the camera's, hence the subtraction.
        const engine::Vec3 wanted = carBefore - camera->m_Offset;
        ASSERT_TRUE(engine::nearlyEqual(camera->transform()->position(), wanted, 1e-4f)) << "step " << i;
        carBefore = car->transform()->position();
    }
}

}  // namespace
