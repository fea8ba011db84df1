// The win and fail panels: what they say, where their buttons lead, and the
// fail panel's skip through a rewarded ad.
#include <gtest/gtest.h>

#include "tests/game/ui/PanelFlowFixture.h"

namespace {

// The runs are not simulated: `winRun` and `failRun` make the calls that end one, and the tests
// look at what the panels do from there.
class ResultPanelFlowTest : public PanelFlowFixture {
protected:
    // How a run ends: the braking sequence's win, or ground contact.
    void winRun() {
        // The level has to be raised before the win panel opens, because the panel names the level
        // below the saved one: 7 becomes 8, and the text says 7.
        LevelService::Instance()->AddLevel();
        win->OpenPanel();
        home->ClosePanel();
    }
    void failRun() {
        // A failed run changes no level; it only swaps the home panel for the fail panel.
        fail->OpenPanel();
        home->ClosePanel();
    }
};

TEST_F(ResultPanelFlowTest, WinAfterInCarLevelSevenNamesItAndNextPlacesLevelEight) {
    PlayerData::Instance()->SetIsInCar(true);
    PlayerData::Instance()->SetInCarCurLevel(7);
    startGame();
    EXPECT_EQ(levelName(), "L17");
    home->GameUIShow(true);
    winRun();
    EXPECT_EQ(win->LevelNum->text(), "轿车模式-7关");
    host->clearCalls();

    win->Btn_Next->click();
    EXPECT_TRUE(shown(home));
    EXPECT_FALSE(shown(win));
    EXPECT_EQ(home->LevelNum->text(), "8");
    EXPECT_EQ(levelName(), "L18");
    EXPECT_EQ(adCalls(),
              (std::vector<std::string>{"showAd(InsertAD,UIHomePanel,)", "closeAd(NativeAD_M_End,UIWinPanel,)",
                                        "closeAd(NativeAD_L_End,UIWinPanel,)"}));
    // The reopened home panel reports the new level at its first drop.
    EXPECT_TRUE(reports().empty());
    home->GameUIShow(true);
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"LevelStartOnce,LevelID-CarInSide8", "LevelStart,LevelID-CarInSide8"}));
}

// The host reports every large native ad that closes, also one the game
// closed itself as the win panel went: the medium one takes the place only of
// a large one the player closed, on a panel still open, for nothing would
// close it otherwise.
TEST_F(ResultPanelFlowTest, ALargeNativeAdTheGameClosedBringsNoMediumOne) {
    host->reportAskedCloses();
    startGame();
    home->GameUIShow(true);
    winRun();
    // The player closes the large ad on the open panel: the medium one comes.
    host->clearCalls();
    host->invokeCallback("onAdClose", "NativeAD_L", "UIWinPanel");
    step();
    EXPECT_EQ(adCalls(),
              (std::vector<std::string>{"closeAd(NativeAD_L_End,UIWinPanel,)", "closeAd(NativeAD_S_End,UIWinPanel,)",
                                        "closeAd(BannerEndAD,UIWinPanel,)", "showAd(NativeAD_M,UIWinPanel,)"}));
    win->Btn_Next->click();
    step();
    home->GameUIShow(true);
    winRun();
    // Next closes the panel's ads; the host reports the large one closed.
    host->clearCalls();
    win->Btn_Next->click();
    step();
    step();
    EXPECT_TRUE(log.contains("AdEventInterface-onAdClose-NativeAD_L"));
    for (const std::string& call : adCalls()) EXPECT_FALSE(call.starts_with("showAd(NativeAD_M,")) << call;
    EXPECT_FALSE(shown(win));
}

TEST_F(ResultPanelFlowTest, FailRetryPlacesTheSameLevelAndTheNextDropReportsItsStart) {
    startGame();
    home->GameUIShow(true);
    failRun();
    host->clearCalls();

    fail->Btn_Retry->click();
    EXPECT_FALSE(shown(fail));
    EXPECT_TRUE(shown(home));
    EXPECT_EQ(levelName(), "L1");
    EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), 1);
    EXPECT_EQ(adCalls(),
              (std::vector<std::string>{"closeAd(NativeAD_M_End,UIFailPanel,)", "showAd(InsertAD,UIHomePanel,)"}));
    home->GameUIShow(true);
    EXPECT_EQ(reports(), (std::vector<std::string>{"LevelStart,LevelID-CarOutSide1"}));
}

TEST_F(ResultPanelFlowTest, DeclinedSkipCountsTheClickAndLeavesTheLevel) {
    startGame();
    failRun();
    host->setAutoOutcome(TestHost::AdOutcome::Closed);
    host->clearCalls();

    fail->Btn_Next->click();
    // The click is counted when the button is pressed, whatever becomes of the ad; the finish is
    // counted only with a reward.
    EXPECT_EQ(PlayerData::Instance()->ADSkipLevelWhenFailClick(), 1);
    EXPECT_EQ(PlayerData::Instance()->ADSkipLevelWhenFailFinish(), 0);
    EXPECT_EQ(reports(), (std::vector<std::string>{"ADSkipLevelWhenFailClick,Frequency-1|LevelID-CarOutSide1"}));
    EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), 1);
    EXPECT_TRUE(shown(fail));
    EXPECT_FALSE(shown(win));
    // Both buttons still work.
    fail->Btn_Retry->click();
    EXPECT_TRUE(shown(home));
}

TEST_F(ResultPanelFlowTest, SkipRewardAfterRetryIsDropped) {
    PlayerData::Instance()->SetOutCarCurLevel(3);
    startGame();
    failRun();
    fail->Btn_Next->click();
    fail->Btn_Retry->click();
    engine::sendMessage("ADInterface", "FinishAdvertisement", "");
    EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), 3);
    EXPECT_EQ(PlayerData::Instance()->ADSkipLevelWhenFailFinish(), 0);
    EXPECT_FALSE(LevelService::Instance()->_isSucceed);
    EXPECT_FALSE(shown(win));
    EXPECT_TRUE(shown(home));
    EXPECT_TRUE(
        log.contains("The reward of SkipLevelWhenFail came after its level was no longer in play (replaced); dropped"));
}

// The parameter says whether the reward is granted by default (true) or has to be earned by
// watching the ad (false). Both ways must end in the same state and the same reports.
class SkipGrantedTest : public ResultPanelFlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SkipGrantedTest, GrantedSkipOfOutCarLevelThreeWinsItAndReportsBothKeys) {
    const bool byDefault = GetParam();
    setAdsGrantedByDefault(byDefault);
    PlayerData::Instance()->SetOutCarCurLevel(3);
    startGame();
    failRun();
    // Only the ad route needs an answer from the host; by default the reward comes without one.
    if (!byDefault) host->setAutoOutcome(TestHost::AdOutcome::Watched);
    host->clearCalls();

    fail->Btn_Next->click();
    EXPECT_TRUE(LevelService::Instance()->_isSucceed);
    EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), 4);
    // Two separate numbers: after the same win `CurLevel()` gives 2 and `OutCarCurLevel()` gives
    // 4, so one cannot stand in for the other.
    EXPECT_EQ(PlayerData::Instance()->CurLevel(), 2);
    EXPECT_FALSE(shown(fail));
    EXPECT_TRUE(shown(win));
    EXPECT_EQ(win->LevelNum->text(), "货车模式-3关");
    // The click and the success are reported under level 3, but the finish is reported after the
    // level has moved on and so carries level 4. The home panel's skip offer keeps the old level
    // in its finish report.
    EXPECT_EQ(reports(), (std::vector<std::string>{"ADSkipLevelWhenFailClick,Frequency-1|LevelID-CarOutSide3",
                                                   "LevelSuccess,LevelID-CarOutSide3",
                                                   "ADSkipLevelWhenFailFinish,Frequency-1|LevelID-CarOutSide4"}));
    // Granted by default, no ad is asked for at all.
    const auto ads = adCalls();
    // Counts this one request instead of comparing the whole list, because the change of panels
    // may bring ad calls of its own.
    EXPECT_EQ(std::count(ads.begin(), ads.end(), "showAd(RewardVideoAD,SkipLevelWhenFail,)"), byDefault ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(WatchedOrByDefault, SkipGrantedTest, ::testing::Bool());

}  // namespace
