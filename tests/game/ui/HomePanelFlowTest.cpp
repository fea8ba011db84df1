// The home panel's layouts and reports as the player moves through them.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/ui/PanelFlowFixture.h"

namespace {

// Drives the home panel through its own buttons and through GameUIShow(true), which stands for a
// belt drop, and checks what is visible, what the texts say and what reached the host after each
// step. A saved level is set before startGame(), so the opening layout is already the one for that
// level. The recorded host calls add up over a test, so they are cleared before a step whose
// reports are compared as a whole list. The log is not cleared here, so its line counts run from
// the start of the test.
class HomePanelFlowTest : public PanelFlowFixture {
protected:
    // The needle's turn about Z, as the distance from `degrees` the short way round.
    float needleOff(float degrees) const {
        // Adding 540 before fmod and taking 180 off afterwards brings the difference into the
        // range -180 to 180. A needle at 190 measured against -170 gives 900, then 180, then 0;
        // one at 359 against 0 gives 899, then 179, then -1. The sum has to stay non-negative,
        // because fmod keeps the sign of its first argument.
        const float off =
            std::fmod(widgets.needle->transform()->localEulerAngles().z - degrees + 540.0f, 360.0f) - 180.0f;
        return std::abs(off);
    }
};

TEST_F(HomePanelFlowTest, NewPlayerSeesTruckLevelOneWithHandLockAndHintOnly) {
    startGame();
    EXPECT_TRUE(home->m_IsShowing);
    EXPECT_EQ(home->Model->text(), "货车模式-");
    EXPECT_EQ(home->LevelNum->text(), "1");
    EXPECT_TRUE(shown(widgets.lock));
    EXPECT_TRUE(shown(widgets.hand));
    EXPECT_TRUE(shown(widgets.bottom));
    EXPECT_TRUE(shown(home->Btn_TurnInOrOutLevel.get()));
    EXPECT_TRUE(shown(home->Btn_Bulb.get()));
    EXPECT_FALSE(shown(home->Btn_Go.get()));
    EXPECT_FALSE(shown(home->Btn_Next.get()));
    EXPECT_FALSE(shown(home->Btn_Retry.get()));
    EXPECT_FALSE(shown(widgets.time));
    EXPECT_FALSE(home->Countdown->gameObject()->activeSelf());
    EXPECT_TRUE(ADInterface::Instance()->canLoopBanner);
    // Nothing is reported before the first belt drop.
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(errorLines("111"), 0);
}

TEST_F(HomePanelFlowTest, FirstBeltDropSwitchesToThePuzzleLayoutAndReportsOnce) {
    startGame();
    home->GameUIShow(true);
    EXPECT_FALSE(shown(widgets.hand));
    EXPECT_FALSE(shown(widgets.bottom));
    EXPECT_FALSE(shown(home->Btn_TurnInOrOutLevel.get()));
    EXPECT_TRUE(shown(home->Btn_Go.get()));
    EXPECT_TRUE(shown(home->Btn_Next.get()));
    EXPECT_TRUE(shown(home->Btn_Retry.get()));
    EXPECT_TRUE(shown(home->Btn_Bulb.get()));
    EXPECT_EQ(errorLines("111"), 1);
    // The comparison covers order as well as content: the once-only report comes before the
    // ordinary start. The key is the mode's name followed by the level number.
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"LevelStartOnce,LevelID-CarOutSide1", "LevelStart,LevelID-CarOutSide1"}));
    EXPECT_EQ(PlayerData::Instance()->playerData.LevelStartOnceDict.at("CarOutSide1"), 1);

    // With the calls cleared, a repeated report would show up as a non-empty list, while the "111"
    // count stays at 1 because the log still holds the first drop's line.
    host->clearCalls();
    home->GameUIShow(true);
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(errorLines("111"), 1);
}

TEST_F(HomePanelFlowTest, RetryReplacesTheLevelHidesGoAndReportsNoStart) {
    startGame();
    home->GameUIShow(true);
    // Taken before the click, because the level name is L1 both before and after a retry. Only the
    // handle, which turns false once its object is gone, tells a new level from a reused one.
    engine::Handle<engine::GameObject> before = LevelService::Instance()->CurLevelGo();
    host->clearCalls();

    home->Btn_Retry->click();
    EXPECT_FALSE(before);
    EXPECT_EQ(levelName(), "L1");
    EXPECT_FALSE(shown(home->Btn_Go.get()));
    EXPECT_TRUE(shown(home->Btn_Next.get()));
    EXPECT_TRUE(shown(home->Btn_Retry.get()));
    EXPECT_FALSE(shown(widgets.bottom));
    EXPECT_FALSE(shown(home->Btn_TurnInOrOutLevel.get()));
    EXPECT_TRUE(shown(widgets.hand));  // out-car level 1
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"showAd(InsertAD,RestartLevel,)"}));
    EXPECT_TRUE(reports().empty());

    // Go comes back with the next drop, without a second report.
    home->GameUIShow(true);
    EXPECT_TRUE(shown(home->Btn_Go.get()));
    EXPECT_TRUE(reports().empty());
}

TEST_F(HomePanelFlowTest, GoCountsDownOnePerSecondWhileTheNeedleSweepsAndSwingsBack) {
    startGame();
    home->GameUIShow(true);
    home->Btn_Go->click();
    EXPECT_TRUE(LevelService::Instance()->_isStartMove);
    EXPECT_TRUE(shown(widgets.time));
    for (auto* hidden : {home->Btn_Go.get(), home->Btn_Next.get(), home->Btn_Retry.get(), home->Btn_Bulb.get()})
        EXPECT_FALSE(shown(hidden)) << hidden->gameObject()->name();
    EXPECT_FALSE(shown(widgets.lock));

    // Half-way through each second: the digit of that second, growing.
    const char* digits[] = {"5", "4", "3", "2", "1"};
    for (int second = 0; second < 5; ++second) {
        // A first step of half a second and then whole ones put the checks at 0.5, 1.5, 2.5, 3.5
        // and 4.5 s after Go, well away from the moments when the digit changes.
        runSeconds(second == 0 ? 0.5 : 1.0);
        EXPECT_TRUE(shown(home->Countdown.get())) << second;
        EXPECT_EQ(home->Countdown->text(), digits[second]) << second;
        const float scale = home->Countdown->transform()->localScale().x;
        EXPECT_GT(scale, 0.75f) << second;
        EXPECT_LT(scale, 1.0f) << second;
        if (second == 2) {
            // Mid-sweep the needle has turned clockwise, part of the way.
            EXPECT_GT(needleOff(0), 20.0f);
            EXPECT_GT(needleOff(-170), 20.0f);
            // This settles the direction, which the two distances above can't: a needle at +95
            // would be 95 away from both 0 and -170 and pass them, but it is 180 away from -85.
            EXPECT_LT(needleOff(-85), 85.0f);
        }
    }
    runSeconds(0.5);  // 5 s after Go
    EXPECT_FALSE(shown(home->Countdown.get()));
    EXPECT_LT(needleOff(-170), 0.5f);

    // The swing back has to be finished by 6.2 s after Go.
    runSeconds(1.2);
    EXPECT_LT(needleOff(0), 0.5f);
}

struct LockCase {
    int outCarLevel;
    bool locked;
    // GoogleTest finds this by argument-dependent lookup and prints the level of a failing case
    // instead of its raw bytes.
    friend void PrintTo(const LockCase& c, std::ostream* os) { *os << "out-car level " << c.outCarLevel; }
};

class ModeLockTest : public PanelFlowFixture, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ModeLockTest, LockFollowsTheOutCarLevelAndTheSwitchNamesTheOtherMode) {
    PlayerData::Instance()->SetOutCarCurLevel(GetParam().outCarLevel);
    startGame();
    EXPECT_EQ(shown(widgets.lock), GetParam().locked);
    if (GetParam().locked) {
        // Locked: the switch keeps the look the scene gave it.
        EXPECT_EQ(widgets.switchImage->sprite, sprite("Start"));
        EXPECT_EQ(home->BtnIcon->sprite, sprite("StartIcon"));
        EXPECT_EQ(home->BtnTurnText->text(), "caption");
        return;
    }
    // Entry 1 is the look while the out-car mode is in play and entry 2, checked after the click,
    // the look in the in-car mode. The caption names the mode a click leads to, whereas Model
    // names the one in play.
    EXPECT_EQ(widgets.switchImage->sprite, home->BtnBg[1]);
    EXPECT_EQ(home->BtnIcon->sprite, home->Icon[1]);
    EXPECT_EQ(home->BtnTurnText->text(), "轿车模式");

    home->Btn_TurnInOrOutLevel->click();
    EXPECT_TRUE(PlayerData::Instance()->IsInCar());
    EXPECT_EQ(home->Model->text(), "轿车模式-");
    EXPECT_EQ(home->LevelNum->text(), "1");
    EXPECT_EQ(widgets.switchImage->sprite, home->BtnBg[2]);
    EXPECT_EQ(home->BtnIcon->sprite, home->Icon[2]);
    EXPECT_EQ(home->BtnTurnText->text(), "货车模式");
    EXPECT_EQ(levelName(), "L11");  // in-car level 1: the first entry of the in-car list
    EXPECT_FALSE(shown(widgets.hand));
    // The first drop after switching reports the new mode's level.
    home->GameUIShow(true);
    // Nothing was cleared since the start, so the exact match also proves that neither the opening
    // nor the switch reported a level.
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"LevelStartOnce,LevelID-CarInSide1", "LevelStart,LevelID-CarInSide1"}));
}

// Levels 4 and 5 sit on either side of the unlocking step; 1 and 9 check that the state holds
// further away from it.
INSTANTIATE_TEST_SUITE_P(OutCarLevels, ModeLockTest,
                         ::testing::Values(LockCase{1, true}, LockCase{4, true}, LockCase{5, false},
                                           LockCase{9, false}));

}  // namespace
