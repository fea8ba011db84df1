#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/RopeSolver.h"
#include "game/gameplay/CarController.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

constexpr float kCarSpeed = 3;  // the tuning asset's; its in-car speed is 4

// The fixture's bare truck and car, with a tuning asset whose speeds differ
// from the movers' own defaults.
class MoverFixture : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        writeVehicleLevels();
        assets.write("ConfigData/EnvGlobalConfig.json",
                     R"({"type": "EnvGlobalConfig", "fields": {"CarSpeed": 3, "CarInsideSpeed": 4}})");
    }

    // Places the level as the start screen does and lets the scene start;
    // `list` is the out-car level, then the in-car one.
    void place(const std::vector<std::string>& list, bool inCar, int level) {
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({list.at(0)}, {list.at(1)}));
        PlayerData* player = PlayerData::Instance();
        player->SetIsInCar(inCar);
        inCar ? player->SetInCarCurLevel(level) : player->SetOutCarCurLevel(level);
        LevelService::Instance()->Init();
        LevelService::Instance()->LoadLevel(inCar);
        step(2);  // the home panel opens, the mover starts
    }
};

class CarControllerTest : public MoverFixture {
protected:
    void SetUp() override {
        MoverFixture::SetUp();
        place({"Truck", "Car"}, false, 1);
        truck = LevelService::Instance()->CurLevelGo()->getComponent<CarController>();
    }
    CarController* truck = nullptr;
};

// The speed over the run: the tuned speed for 5 s, then the default ease
// (out-quadratic) from it to 0 over 2 s: v = v0 (1 - s)² at s = (t - 5) / 2.
float expectedSpeed(double secondsAfterGo) {
    if (secondsAfterGo <= 5) return kCarSpeed;
    const float s = std::min(1.0f, float(secondsAfterGo - 5) / 2);
    return kCarSpeed * (1 - s) * (1 - s);
}

TEST_F(CarControllerTest, DrivesAtTheTunedSpeedThenEasesToAStopOverTwoSeconds) {
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->_moveSpeed, kCarSpeed) << "read from the tuning asset when the mover starts";
    EXPECT_FALSE(truck->_isMoving);
    const engine::Vec3 start = truck->transform()->position();
    LevelService::Instance()->StartMove();
    const engine::Vec3 forward = truck->transform()->forward();
    int frames = 0;
    for (const double at : {0.5, 4.9, 5.5, 6.0, 6.5, 6.9, 7.2}) {
        for (; frames * 0.02 < at - 1e-9; ++frames) step();
        EXPECT_NEAR(truck->_moveSpeed, expectedSpeed(at), 0.07f) << at << " s after Go";
    }
    EXPECT_TRUE(truck->_isMoving) << "still driven, at speed 0";
    // 5 s at 3 m/s, then the eased 2 s cover a third of 2 s at 3 m/s.
    const engine::Vec3 travelled = truck->transform()->position() - start;
    EXPECT_NEAR(glm::dot(travelled, forward), 5 * kCarSpeed + 2 * kCarSpeed / 3, 0.1f);
    EXPECT_NEAR(glm::length(travelled - forward * glm::dot(travelled, forward)), 0, 1e-3f) << "straight ahead";
}

TEST_F(CarControllerTest, SwitchesTheRopeSolversOffAtGoAndLosingSuppressesTheWin) {
    auto* solver = LevelService::Instance()->CurLevelGo()->getComponentInChildren<engine::RopeSolver>();
    ASSERT_NE(solver, nullptr);
    EXPECT_TRUE(solver->enabled());
    LevelService::Instance()->StartMove();
    EXPECT_FALSE(solver->enabled()) << "the straps freeze where they lie";
    runSeconds(6);
    LevelService::Instance()->_isFail = true;
    runSeconds(2);
    EXPECT_FALSE(LevelService::Instance()->_isSucceed);
    EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), 1);
    EXPECT_FALSE(UIManage::Instance->WinPanel->gameObject()->activeSelf());
}

// ---- the win, step by step --------------------------------------------------

struct WinCase {
    std::string name;
    std::vector<std::string> list;
    bool inCar;
    int level;
    std::string key;          // the level key the success event names
    bool flagBeforeTheEvent;  // _isSucceed is already set when the event goes out
    friend void PrintTo(const WinCase& c, std::ostream* os) {
        *os << c.name << " (" << (c.inCar ? "in-car" : "out-car") << " level " << c.level << ")";
    }
};

class WinOrderTest : public MoverFixture, public ::testing::WithParamInterface<WinCase> {};

// At the moment the success event leaves, the counters have not advanced
// (the key names the level just played) and the win panel is not open yet;
// the out-car mover has set the win flag by then, the in-car one sets it after.
// The counters advance before the panel opens, so it names the level just won.
TEST_P(WinOrderTest, TheWinStepsComeInTheMoversOrder) {
    const WinCase& c = GetParam();
    place(c.list, c.inCar, c.level);
    struct Seen {
        std::string text;
        bool succeeded, winPanelOpen;
        int level;
    };
    std::vector<Seen> seen;
    host->setCallObserver([&](const TestHost::Call& call) {
        const std::string text = call.text();
        if (text.find("LevelSuccess") == std::string::npos) return;
        PlayerData* player = PlayerData::Instance();
        seen.push_back({text, LevelService::Instance()->_isSucceed,
                        UIManage::Instance->WinPanel->gameObject()->activeSelf(),
                        c.inCar ? player->InCarCurLevel() : player->OutCarCurLevel()});
    });
    LevelService::Instance()->StartMove();
    runSeconds(7.1);
    host->setCallObserver(nullptr);

    ASSERT_FALSE(seen.empty()) << "no success event";
    EXPECT_NE(seen.front().text.find("LevelID-" + c.key), std::string::npos) << seen.front().text;
    for (const Seen& s : seen) {
        EXPECT_EQ(s.succeeded, c.flagBeforeTheEvent) << s.text;
        EXPECT_EQ(s.level, c.level) << "counters advance after the event";
        EXPECT_FALSE(s.winPanelOpen) << "the panel opens after the event";
    }
    EXPECT_TRUE(LevelService::Instance()->_isSucceed);
    PlayerData* player = PlayerData::Instance();
    EXPECT_EQ(c.inCar ? player->InCarCurLevel() : player->OutCarCurLevel(), c.level + 1);
    EXPECT_TRUE(UIManage::Instance->WinPanel->gameObject()->activeSelf());
    EXPECT_EQ(UIManage::Instance->WinPanel->LevelNum->text(),
              std::string(c.inCar ? "轿车模式-" : "货车模式-") + std::to_string(c.level) + "关")
        << "the counters advanced before the panel opened, so it names the level just won";
    EXPECT_FALSE(UIManage::Instance->HomePanel->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Movers, WinOrderTest,
                         ::testing::Values(WinCase{"Truck", {"Truck", "Car"}, false, 7, "CarOutSide7", true},
                                           WinCase{"Car", {"Truck", "Car"}, true, 3, "CarInSide3", false},
                                           // The key follows the mode flag, not the kind of mover.
                                           WinCase{"TruckInCarMode", {"Truck", "Truck"}, true, 3, "CarInSide3", true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
