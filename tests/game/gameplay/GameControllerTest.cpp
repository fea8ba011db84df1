#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "engine/core/Input.h"
#include "game/gameplay/GameController.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

// The bootstrap on its own object in the scene, started by one frame.
class GameControllerTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        writeLevelList(2, 2);
        engine::GameObject::create("GameController")->addComponent<GameController>();
        step();
    }

    size_t hostCallsContaining(const std::string& part) const {
        const auto calls = host->callTexts();
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [&](const std::string& c) { return c.find(part) != std::string::npos; }));
    }
    // The record as the next start of the game reads it from disk.
    static PlayerData& restart() {
        PlayerData::ResetInstance();
        return *PlayerData::Instance();
    }
};

TEST_F(GameControllerTest, StartingInitialisesTheLevelService) {
    LevelService::Instance()->LoadLevel(false);
    ASSERT_NE(LevelService::Instance()->CurLevelGo(), nullptr) << "the level list was loaded";
    EXPECT_EQ(LevelService::Instance()->CurLevelGo()->name(), "O1");
}

class PlayTimeTest : public GameControllerTest, public ::testing::WithParamInterface<float> {};

// One tick per second of real time, the first a second after the start,
// whatever the time scale (a paused game still counts play time).
TEST_P(PlayTimeTest, PlayTimeCountsRealSecondsAtAnyTimeScale) {
    engine::Time::setTimeScale(GetParam());
    runSeconds(0.96);
    EXPECT_EQ(PlayerData::Instance()->TotalTime(), 0) << "the first tick comes one second after the start";
    runSeconds(0.08);
    EXPECT_EQ(PlayerData::Instance()->TotalTime(), 1);
    runSeconds(9);
    EXPECT_EQ(PlayerData::Instance()->TotalTime(), 10);
    // Each tick reports the time event; its ten-second milestone goes out once.
    EXPECT_EQ(hostCallsContaining("Time10s"), 1u) << testing::PrintToString(host->callTexts());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PlayTimeTest, ::testing::Values(1.0f, 0.0f, 0.5f), [](const auto& info) {
    return info.param == 0   ? std::string("Paused")
           : info.param == 1 ? std::string("NormalSpeed")
                             : std::string("HalfSpeed");
});

TEST_F(GameControllerTest, TheTimerEndsWithTheControllersObject) {
    runSeconds(2.02);
    engine::destroy(engine::findByName("GameController"));
    runSeconds(3);
    EXPECT_EQ(PlayerData::Instance()->TotalTime(), 2);
}

TEST_F(GameControllerTest, TheBackKeyLeavesTheGameThroughTheHost) {
    runSeconds(1);
    EXPECT_EQ(hostCallsContaining("OnExitGame"), 0u);
    engine::Input::queueKeyDown(engine::Key::Escape);
    step();
    EXPECT_EQ(hostCallsContaining("OnExitGame"), 1u) << testing::PrintToString(host->callTexts());
    step(5);
    EXPECT_EQ(hostCallsContaining("OnExitGame"), 1u) << "once per key press, not per frame";
}

struct SaveMoment {
    std::string name;
    std::function<void()> happen;
    friend void PrintTo(const SaveMoment& m, std::ostream* os) { *os << m.name; }
};

class SaveMomentTest : public GameControllerTest, public ::testing::WithParamInterface<SaveMoment> {};

// What the player has done since the last save is on disk after each of these.
TEST_P(SaveMomentTest, TheRecordIsSavedAtTheMoment) {
    auto change = [] {
        PlayerDataParam& record = PlayerData::Instance()->playerData;
        record._OutCarLevel = 7;
        record._TotalTime = 321;
    };
    change();
    ASSERT_EQ(restart().OutCarCurLevel(), 1) << "nothing saved before the moment";
    change();
    GetParam().happen();
    const PlayerData& saved = restart();
    EXPECT_EQ(saved.OutCarCurLevel(), 7);
    EXPECT_EQ(saved.TotalTime(), 321);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SaveMomentTest,
    ::testing::Values(SaveMoment{"FocusLost", [] { engine::Runtime::get().applicationFocus(false); }},
                      SaveMoment{"FocusGained", [] { engine::Runtime::get().applicationFocus(true); }},
                      SaveMoment{"Quit", [] { engine::Runtime::get().quit(); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
