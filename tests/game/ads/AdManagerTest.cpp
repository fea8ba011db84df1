#include "game/ads/AdManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/ads/ConfigValueError.h"
#include "tests/game/ads/AdTestFixture.h"

namespace {

class AdManagerTest : public AdTestFixture {
protected:
    // Records the one answer a request gets, if any.
    struct Answer {
        std::optional<bool> value;
        int count = 0;
        std::function<void(bool)> callback() {
            return [this](bool result) {
                value = result;
                ++count;
            };
        }
    };
};

TEST_F(AdManagerTest, PlacementWithoutAnAdAnswersFalseAtOnceAfterBothReports) {
    Answer answer;
    AdManager::Instance()->ShowAD(ADSpot::RestartLevel, answer.callback(), false);

    EXPECT_EQ(answer.value, false);
    EXPECT_EQ(answer.count, 1);
    EXPECT_EQ(analyticsCalls(), (std::vector<std::string>{
                                    "SendEvent(ADEvent,adSpot_adType-RestartLevel_NoAd)",
                                    "gameEvent(A_ADEvent_1.0.0,RestartLevel.NoAd)",
                                }));
    EXPECT_TRUE(adCalls().empty());
}

TEST_F(AdManagerTest, DefaultGrantAnswersTrueWithoutAskingTheHost) {
    writeBuildSetting(R"({"adDefaultEnable": true})");
    Answer answer;
    AdManager::Instance()->ShowAD(ADSpot::UseTip, answer.callback(), false);

    EXPECT_EQ(answer.value, true);
    EXPECT_EQ(analyticsCalls().size(), 2u);
    EXPECT_TRUE(adCalls().empty());
    EXPECT_EQ(ADInterface::Instance()->adFinishCallBack, nullptr);
}

TEST_F(AdManagerTest, RewardedRequestWaitsForTheHostsFinishMessage) {
    initAds();
    host->clearCalls();
    Answer answer;
    AdManager::Instance()->ShowAD(ADSpot::UseTip, answer.callback(), false);

    EXPECT_EQ(answer.count, 0);
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"showAd(RewardVideoAD,UseTip,)"}));
    EXPECT_EQ(analyticsCalls(), (std::vector<std::string>{
                                    "SendEvent(ADEvent,adSpot_adType-UseTip_RewardVideoAD)",
                                    "gameEvent(A_ADEvent_1.0.0,UseTip.RewardVideoAD)",
                                }));
    EXPECT_TRUE(log.contains("<color=#00FF00>展示广告-RewardVideoAD-UseTip-</color>"));

    log.clear();
    engine::sendMessage("ADInterface", "FinishAdvertisement", "");
    EXPECT_EQ(answer.value, true);
    EXPECT_EQ(answer.count, 1);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"FinishAdvertisement", "FinishAdvertisement end"}));
}

TEST_F(AdManagerTest, HostCallsOfOneRequestComeInOrder) {
    initAds();
    host->clearCalls();
    AdManager::Instance()->ShowAD(ADSpot::UIWinPanel, nullptr, false);

    EXPECT_EQ(host->callTexts(), (std::vector<std::string>{
                                     "com.lumerix.UMEvent::getInstance()",
                                     "com.lumerix.UMEvent.SendEvent(ADEvent,adSpot_adType-UIWinPanel_NativeAD_L)",
                                     "com.lumerix.UMEvent.gameEvent(A_ADEvent_1.0.0,UIWinPanel.NativeAD_L)",
                                     "com.ad.AdCall::getInstance()",
                                     "com.ad.AdCall.closeAd(NativeAD_M_End,UIWinPanel,)",
                                     "com.ad.AdCall.closeAd(NativeAD_S_End,UIWinPanel,)",
                                     "com.ad.AdCall.closeAd(BannerEndAD,UIWinPanel,)",
                                     "com.ad.AdCall.showAd(NativeAD_L,UIWinPanel,)",
                                 }));
}

TEST_F(AdManagerTest, LaterRequestWithoutCallbackReplacesThePendingAnswer) {
    initAds();
    Answer rewarded;
    AdManager::Instance()->ShowAD(ADSpot::SkipCurLevel, rewarded.callback(), false);
    AdManager::Instance()->ShowAD(ADSpot::UIOpenSkipPanel, nullptr, false);

    log.clear();
    engine::sendMessage("ADInterface", "FinishAdvertisement", "");
    EXPECT_EQ(rewarded.count, 0);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"FinishAdvertisement"}));
}

TEST_F(AdManagerTest, RequestAnsweredAtOnceLeavesThePendingAnswerInPlace) {
    initAds();
    Answer rewarded;
    AdManager::Instance()->ShowAD(ADSpot::SkipCurLevel, rewarded.callback(), false);
    AdManager::Instance()->ShowAD(ADSpot::RestartLevel, nullptr, false);  // NoAd on VIVO

    engine::sendMessage("ADInterface", "FailAdvertisement", "");
    EXPECT_EQ(rewarded.value, false);
}

TEST_F(AdManagerTest, ChannelChangeReadsTheOtherColumnWithoutReloading) {
    AdConfigData* table = AdConfigData::Instance();
    EXPECT_EQ(table->GetADType(ADSpot::UIHomePanel), ADType::BannerStartAD);
    BuildSetting::Instance()->adChannel = AdChannelsType::XIAOMI;
    writeAsset("Data/CSV/AdConfigData.csv", "ADSpot,XIAOMI\nUIHomePanel,CPAD\n");
    EXPECT_EQ(table->GetADType(ADSpot::UIHomePanel), ADType::NativeStartAD);
}

TEST_F(AdManagerTest, ChannelWithoutMemberResolvesEveryPlacementToNoAd) {
    BuildSetting::Instance()->adChannel = AdChannelsType(7);
    for (int spot = 0; spot <= int(ADSpot::Banner); ++spot) {
        EXPECT_EQ(AdConfigData::Instance()->GetADType(ADSpot(spot)), ADType::NoAd) << spot;
    }
}

TEST_F(AdManagerTest, CellNamingNoKindEndsTheRequestWithoutReportOrAnswer) {
    writeAsset("Data/CSV/AdConfigData.csv", "ADSpot,VIVO\nUseTip,RewardVideo\nSkipCurLevel, RewardVideoAD \n");
    EXPECT_THROW(AdConfigData::Instance()->GetADType(ADSpot::UseTip), ConfigValueError);
    EXPECT_EQ(AdConfigData::Instance()->GetADType(ADSpot::SkipCurLevel), ADType::RewardVideoAD);

    Answer answer;
    AdManager::Instance()->ShowAD(ADSpot::UseTip, answer.callback(), false);
    EXPECT_EQ(answer.count, 0);
    EXPECT_TRUE(host->calls().empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "'RewardVideo' is not a member of ADType"));
}

TEST_F(AdManagerTest, EnabledPlacementAsksTheHostOnlyWhileAdsAreOn) {
    host->setAdEnableAnswer([](const std::string& spot) { return spot != "UseTip"; });
    AdManager* ads = AdManager::Instance();
    EXPECT_TRUE(ads->IsEnable(ADSpot::SkipCurLevel));
    EXPECT_FALSE(ads->IsEnable(ADSpot::UseTip));

    BuildSetting::Instance()->adEnable = false;
    host->clearCalls();
    EXPECT_FALSE(ads->IsEnable(ADSpot::SkipCurLevel));
    EXPECT_TRUE(ads->IsEnable(ADType::RewardVideoAD, ADSpot::SkipCurLevel));
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(AdManagerTest, CloseAdPassesKindAndPlacementWithAnEmptyMark) {
    AdManager::Instance()->CloseAD(ADType::NativeAD_M_End, ADSpot::UIFailPanel);
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"closeAd(NativeAD_M_End,UIFailPanel,)"}));
    EXPECT_TRUE(log.contains("<color=#FF0033>关闭广告-NativeAD_M_End-UIFailPanel-</color>"));
}

TEST_F(AdManagerTest, SceneVideoOnTheWinPanelFromLevelTen) {
    AdManager* ads = AdManager::Instance();
    PlayerData::Instance()->SetCurLevel(9);
    EXPECT_EQ(ads->ChangeAdTypeByNeed(ADSpot::UIWinPanel), ADType::NoAd);
    PlayerData::Instance()->SetCurLevel(10);
    EXPECT_EQ(ads->ChangeAdTypeByNeed(ADSpot::UIWinPanel), ADType::SceneVideoAD);
    EXPECT_EQ(ads->ChangeAdTypeByNeed(ADSpot::UIFailPanel), ADType::NoAd);
}

}  // namespace
