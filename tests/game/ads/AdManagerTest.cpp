/*
 * Follows requests from AdManager to the host and back to the caller's callback. A placement is
 * looked up in the ad table's column for the current channel, reported to analytics, checked with
 * the host and passed on to ADInterface. The answer comes at once where no ad can be shown, or
 * later with a host message. The main rule is one answer for each request that has a callback,
 * tested by single cases and by a table of step sequences. What a placement shows depends on the
 * channel, which is VIVO unless a test changes it.
 */
#include "game/ads/AdManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/ads/PlatformSetting.h"
#include "game/framework/ConfigValueError.h"
#include "tests/game/ads/AdTestFixture.h"

namespace {

class AdManagerTest : public AdTestFixture {
protected:
    // Records the one answer a request gets, if any.
    struct Answer {
        // Empty until an answer comes. An empty optional equals neither true nor false, so
        // comparing it with false also proves that an answer was given.
        std::optional<bool> value;
        // A second answer with the same value would not show in the value, so answers are counted
        // as well.
        int count = 0;
        // The returned function points back at this Answer, which must therefore stay in place and
        // outlive the request.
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
    // Both analytics reports are sent although there is no ad to show, with NoAd as the kind.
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
    // The default grant skips the ad but not the two reports.
    EXPECT_EQ(analyticsCalls().size(), 2u);
    EXPECT_TRUE(adCalls().empty());
    // No callback is left behind, so a later host message cannot answer this request a second
    // time.
    EXPECT_EQ(ADInterface::Instance()->adFinishCallBack, nullptr);
}

TEST_F(AdManagerTest, RewardedRequestWaitsForTheHostsFinishMessage) {
    initAds();
    host->clearCalls();
    Answer answer;
    AdManager::Instance()->ShowAD(ADSpot::UseTip, answer.callback(), false);

    // Asking gives no answer by itself; the request stays pending until the message further down.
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

    // The reports go out before the host is asked whether the placement is enabled, and the closes
    // come before the showAd. Each handle is looked up just before its first use, so the ad caller
    // is not fetched until the placement has been checked.
    EXPECT_EQ(host->callTexts(), (std::vector<std::string>{
                                     "com.lumerix.UMEvent::getInstance()",
                                     "com.lumerix.UMEvent.SendEvent(ADEvent,adSpot_adType-UIWinPanel_NativeAD_L)",
                                     "com.lumerix.UMEvent.gameEvent(A_ADEvent_1.0.0,UIWinPanel.NativeAD_L)",
                                     "com.cinch.player.GamePlayer::currentActivity",
                                     "com.cinch.player.GameActivity.IsADEnable(UIWinPanel)",
                                     "com.ad.AdCall::getInstance()",
                                     "com.ad.AdCall.closeAd(NativeAD_M_End,UIWinPanel,)",
                                     "com.ad.AdCall.closeAd(NativeAD_S_End,UIWinPanel,)",
                                     "com.ad.AdCall.closeAd(BannerEndAD,UIWinPanel,)",
                                     "com.ad.AdCall.showAd(NativeAD_L,UIWinPanel,)",
                                 }));
}

TEST_F(AdManagerTest, RequestAnsweredAtOnceLeavesThePendingAnswerInPlace) {
    initAds();
    Answer rewarded;
    AdManager::Instance()->ShowAD(ADSpot::SkipCurLevel, rewarded.callback(), false);
    // This request ends at once and brings no callback. It must not put its empty callback over
    // the one waiting for SkipCurLevel, or the message below would answer nobody.
    AdManager::Instance()->ShowAD(ADSpot::RestartLevel, nullptr, false);  // NoAd on VIVO

    engine::sendMessage("ADInterface", "FailAdvertisement", "");
    EXPECT_EQ(rewarded.value, false);
}

// One request/answer sequence through AdManager and the test host. Steps:
//   ask SPOT           a rewarded request; they are named A, B, C... in order
//   show SPOT          a request without a callback (a panel opening)
//   finish, fail       the host's message to "ADInterface"
//   watch SPOT         the host's whole end of a rewarded ad at SPOT: its
//                      callbacks (onAdShow, onUserReward, onAdClose), then
//                      "FinishAdvertisement"; close SPOT and show-fails SPOT
//                      end it unwatched or unshown, with "FailAdvertisement"
//   host-answers HOW   the host answers every later full-screen ad within its
//                      showAd call: watched, closed or failed; off stops it
//   host-throws        every later showAd fails on the host
//   host-disables SPOT the host's IsADEnable says no for SPOT
//   setting NAME TEXT  a host setting message to "PlatformSetting"
struct AnswerCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Carried out in order by run(), which splits a step at blanks into a verb and up to two more
    // words.
    std::vector<std::string> steps;
    // Every answer given, in order ("A false, B true").
    std::string answers;
    // The host's showAd calls ("RewardVideoAD,UseTip").
    std::vector<std::string> shown;
};

// Without this, GoogleTest would print the raw bytes of the case when a test fails.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class AdManagerAnswerTest : public AdTestFixture, public ::testing::WithParamInterface<AnswerCase> {
protected:
    // PlatformSetting is initialised too, because the "setting" steps are messages to it. The
    // calls made up to here are cleared, so that shown() starts empty.
    void SetUp() override {
        AdTestFixture::SetUp();
        PlatformSetting::Instance()->Init();
        initAds();
        host->clearCalls();
    }

    // Words missing from a step stay empty, so verbs such as "finish" need no special handling.
    void run(const std::string& step) {
        std::istringstream words(step);
        std::string verb, first, second;
        words >> verb >> first >> second;
        if (verb == "ask") {
            // The letter is taken before the request is made, because the answer may come while
            // ShowAD is still running. A request that is answered at once uses up its letter too.
            const std::string name(1, char('A' + asked_++));
            // The name is copied into the callback, since the answer may come long after this call
            // of run() has returned.
            AdManager::Instance()->ShowAD(ParseADSpot(first), [this, name](bool result) {
                answers_ += (answers_.empty() ? "" : ", ") + name + (result ? " true" : " false");
            });
        } else if (verb == "show") {
            AdManager::Instance()->ShowAD(ParseADSpot(first), nullptr);
        } else if (verb == "finish") {
            engine::sendMessage("ADInterface", "FinishAdvertisement", "");
        } else if (verb == "fail") {
            engine::sendMessage("ADInterface", "FailAdvertisement", "");
        } else if (verb == "watch" || verb == "close" || verb == "show-fails") {
            using Outcome = TestHost::AdOutcome;
            // The kind is fixed to the reward video and only the placement varies, which is what
            // tells an event for the waiting request from a stray one.
            host->answerAd(verb == "watch"   ? Outcome::Watched
                           : verb == "close" ? Outcome::Closed
                                             : Outcome::ShowFailed,
                           "RewardVideoAD", first);
        } else if (verb == "host-answers") {
            using Outcome = TestHost::AdOutcome;
            // Any other word, "off" among them, gives an empty outcome, and the host stops
            // answering within the call.
            host->setAutoOutcome(first == "watched"  ? std::optional(Outcome::Watched)
                                 : first == "closed" ? std::optional(Outcome::Closed)
                                 : first == "failed" ? std::optional(Outcome::ShowFailed)
                                                     : std::nullopt);
        } else if (verb == "host-throws") {
            host->failCall("com.ad.AdCall", "showAd", "sdk not ready");
        } else if (verb == "host-disables") {
            // The placement is copied into the function, which is still used after this step is
            // over.
            host->setAdEnableAnswer([first](const std::string& spot) { return spot != first; });
        } else if (verb == "setting") {
            host->pushSetting(first, second);
        } else {
            // FAIL() returns from run() alone, which is why run() must return void; the test is
            // marked as failed but goes on with the next step.
            FAIL() << "unknown step " << step;
        }
    }

    // Keeps the showAd calls and drops the closes. The 7 characters of "showAd(" are cut at the
    // front and the 2 of ",)" at the end, hence the size minus 9: "showAd(RewardVideoAD,UseTip,)"
    // has 29 characters and leaves the 20 of "RewardVideoAD,UseTip". This relies on the last
    // argument being empty.
    std::vector<std::string> shown() const {
        std::vector<std::string> calls;
        for (const std::string& call : adCalls()) {
            if (call.starts_with("showAd(")) calls.push_back(call.substr(7, call.size() - 9));
        }
        return calls;
    }

    // One text for the whole sequence, so a single comparison checks the order, the values and the
    // number of answers.
    std::string answers_;

private:
    // Gives rewarded requests their letters; "show" steps do not raise it.
    int asked_ = 0;
};

// The comparison waits until the steps have all run, so an extra answer caused by a late message
// shows up as extra text.
TEST_P(AdManagerAnswerTest, EveryRewardedRequestGetsExactlyOneAnswer) {
    for (const std::string& step : GetParam().steps) run(step);
    EXPECT_EQ(answers_, GetParam().answers);
    EXPECT_EQ(shown(), GetParam().shown);
}

// A newer rewarded request that is still waiting after its call replaces the older one, which gets
// false at once: "A false, B true". A request that ends within its own call is answered alone and
// leaves the older one pending: when the host fails the ad in the call, or XIAOMI's thirty-second
// rule refuses it, B gets false first and "finish" then gives A true. A showAd that throws still
// appears in the shown list, because the test host records the attempt.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AdManagerAnswerTest,
    ::testing::Values(
        AnswerCase{"FinishAnswersTrue", {"ask SkipCurLevel", "finish"}, "A true", {"RewardVideoAD,SkipCurLevel"}},
        AnswerCase{"FailAnswersFalseAndASecondMessageFindsNothing",
                   {"ask UseTip", "fail", "finish"},
                   "A false",
                   {"RewardVideoAD,UseTip"}},
        AnswerCase{
            "HostAnswersWithinTheCall", {"host-answers watched", "ask UseTip"}, "A true", {"RewardVideoAD,UseTip"}},
        AnswerCase{"RequestWithoutCallbackLeavesThePendingOne",
                   {"ask SkipCurLevel", "show UIOpenSkipPanel", "finish"},
                   "A true",
                   {"RewardVideoAD,SkipCurLevel", "NativeAD_M,UIOpenSkipPanel"}},
        // The host shows one rewarded ad at a time and sends no message for
        // a request it replaced: the next message is the newer request's.
        AnswerCase{"ReplacedRequestIsAnsweredFalseAtOnceAndOwesNoMessage",
                   {"ask SkipCurLevel", "ask UseTip", "finish", "fail"},
                   "A false, B true",
                   {"RewardVideoAD,SkipCurLevel", "RewardVideoAD,UseTip"}},
        AnswerCase{"ReplacedRequestsNewerOneFailsWithTheNextMessage",
                   {"ask SkipCurLevel", "ask UseTip", "fail", "finish"},
                   "A false, B false",
                   {"RewardVideoAD,SkipCurLevel", "RewardVideoAD,UseTip"}},
        AnswerCase{"WatchedAdOfTheNewerRequestPays",
                   {"ask UseTip", "ask SkipCurLevel", "watch SkipCurLevel"},
                   "A false, B true",
                   {"RewardVideoAD,UseTip", "RewardVideoAD,SkipCurLevel"}},
        AnswerCase{"WatchedAdOfTheSamePlacementAskedTwicePays",
                   {"ask UseTip", "ask UseTip", "watch UseTip"},
                   "A false, B true",
                   {"RewardVideoAD,UseTip", "RewardVideoAD,UseTip"}},
        // The host's callbacks name the ad's placement: a message for an ad
        // at another placement answers no request.
        AnswerCase{"MessageForAnAdAtAnotherPlacementIsDropped",
                   {"ask SkipCurLevel", "close UseTip", "show-fails SkipLevelWhenFail", "watch SkipCurLevel"},
                   "A true",
                   {"RewardVideoAD,SkipCurLevel"}},
        AnswerCase{"MessageWithoutCallbacksAnswersTheWaitingRequest",
                   {"ask UseTip", "ask SkipCurLevel", "close SkipCurLevel", "ask UseTip", "finish"},
                   "A false, B false, C true",
                   {"RewardVideoAD,UseTip", "RewardVideoAD,SkipCurLevel", "RewardVideoAD,UseTip"}},
        AnswerCase{"RefusedWithinItsCallTheSecondAdLeavesTheFirstPending",
                   {"ask SkipCurLevel", "host-answers failed", "ask UseTip", "host-answers off", "finish"},
                   "B false, A true",
                   {"RewardVideoAD,SkipCurLevel", "RewardVideoAD,UseTip"}},
        AnswerCase{"AnAdWithoutCallbackAnsweredWithinItsCallLeavesThePendingOne",
                   {"setting SetAdChannel 2", "ask SkipCurLevel", "host-answers closed", "show RestartLevel",
                    "host-answers off", "finish"},
                   "A true",
                   {"RewardVideoAD,SkipCurLevel", "InsertAD,RestartLevel"}},
        AnswerCase{"FailingHostCallAnswersFalseAtOnce",
                   {"host-throws", "ask UseTip", "finish"},
                   "A false",
                   {"RewardVideoAD,UseTip"}},
        AnswerCase{"PlacementWithoutAnAdAnswersFalseAtOnce", {"ask RestartLevel"}, "A false", {}},
        AnswerCase{"SmallNativeOnVivoAnswersFalseAtOnce", {"ask Banner"}, "A false", {}},
        AnswerCase{"XiaomiThirtySecondRuleAnswersFalseAndLeavesThePendingOne",
                   {"setting SetAdChannel 4", "ask RestartLevel", "ask RestartLevel", "finish"},
                   "B false, A true",
                   {"SceneVideoAD,RestartLevel"}},
        AnswerCase{"AdsOffAnswersFalseAndAsksTheHostForNothing",
                   {"setting SetAllAdsEnable False", "ask UseTip", "show UIHomePanel", "show UIWinPanel", "finish"},
                   "A false",
                   {}},
        AnswerCase{"AdsOffWithDefaultGrantAnswersTrue",
                   {"setting SetAllAdsEnable False", "setting SetAdsDefaultEnable True", "ask UseTip"},
                   "A true",
                   {}},
        AnswerCase{"PlacementTheHostDisablesAnswersFalse",
                   {"host-disables UseTip", "ask UseTip", "ask SkipCurLevel", "finish"},
                   "A false, B true",
                   {"RewardVideoAD,SkipCurLevel"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A request made inside an answer is a new request and gets its own answer.
TEST_F(AdManagerTest, RequestMadeInsideAnAnswerKeepsItsOwn) {
    initAds();
    Answer second;
    // The inner request is made while the first answer is still being given, so the finished
    // request must be cleared away before its callback runs. The Answer is declared first because
    // the callback refers to it.
    AdManager::Instance()->ShowAD(
        ADSpot::SkipCurLevel, [&](bool) { AdManager::Instance()->ShowAD(ADSpot::UseTip, second.callback(), false); });
    engine::sendMessage("ADInterface", "FinishAdvertisement", "");
    // The message that answered the first request must not answer the new one as well; that takes
    // a message of its own.
    EXPECT_EQ(second.count, 0);
    engine::sendMessage("ADInterface", "FinishAdvertisement", "");
    EXPECT_EQ(second.value, true);
    EXPECT_EQ(second.count, 1);
}

TEST_F(AdManagerTest, ChannelChangeReadsTheOtherColumnWithoutReloading) {
    AdConfigData* table = AdConfigData::Instance();
    // This first read also makes sure that the table is loaded before its file is rewritten below.
    EXPECT_EQ(table->GetADType(ADSpot::UIHomePanel), ADType::BannerStartAD);
    BuildSetting::Instance()->adChannel = AdChannelsType::XIAOMI;
    // The new file gives UIHomePanel a different kind, so a reload would not lead to the
    // NativeStartAD expected next.
    writeAsset("Data/CSV/AdConfigData.csv", "ADSpot,XIAOMI\nUIHomePanel,CPAD\n");
    EXPECT_EQ(table->GetADType(ADSpot::UIHomePanel), ADType::NativeStartAD);
}

TEST_F(AdManagerTest, ChannelWithoutMemberResolvesEveryPlacementToNoAd) {
    // A number that matches no channel must be accepted without an error and treated as a channel
    // that has no ads.
    BuildSetting::Instance()->adChannel = AdChannelsType(7);
    // The loop goes by number up to Banner, so a placement added after Banner would need a new
    // bound here.
    for (int spot = 0; spot <= int(ADSpot::Banner); ++spot) {
        EXPECT_EQ(AdConfigData::Instance()->GetADType(ADSpot(spot)), ADType::NoAd) << spot;
    }
}

TEST_F(AdManagerTest, ChannelWithoutColumnIsWarnedOfOncePerChannel) {
    // The header names just VIVO and OPPO, so channel 9 and XIAOMI must be warned of and OPPO must
    // not.
    writeAsset("Data/CSV/AdConfigData.csv", "ADSpot,VIVO,OPPO\nUseTip,RewardVideoAD,RewardVideoAD\n");
    const auto warning = [](const std::string& channel) {
        return "Ad table AdConfigData has no column for channel " + channel + ": every placement resolves to NoAd";
    };
    // Two requests go out on each channel, so a warning for each request would be counted twice.
    // Channel 9 has no name and appears in the text as its number.
    for (AdChannelsType channel : {AdChannelsType(9), AdChannelsType::XIAOMI, AdChannelsType::OPPO}) {
        BuildSetting::Instance()->adChannel = channel;
        AdManager::Instance()->ShowAD(ADSpot::UseTip, nullptr, false);
        AdManager::Instance()->ShowAD(ADSpot::SkipCurLevel, nullptr, false);
    }
    EXPECT_EQ(log.count(warning("9")), 1u);
    EXPECT_EQ(log.count(warning("XIAOMI")), 1u);
    EXPECT_FALSE(log.contains(warning("OPPO")));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, warning("9")));
}

TEST_F(AdManagerTest, CellNamingNoKindEndsTheRequestWithoutReportAndAnswersFalse) {
    // The first cell lacks the final "AD" and so names no kind. The second has blanks around a
    // correct name, which are ignored.
    writeAsset("Data/CSV/AdConfigData.csv", "ADSpot,VIVO\nUseTip,RewardVideo\nSkipCurLevel, RewardVideoAD \n");
    EXPECT_THROW(AdConfigData::Instance()->GetADType(ADSpot::UseTip), ConfigValueError);
    EXPECT_EQ(AdConfigData::Instance()->GetADType(ADSpot::SkipCurLevel), ADType::RewardVideoAD);

    Answer answer;
    // The same lookup error now arises inside ShowAD, which logs it and gives the caller false, so
    // the exception does not reach the game.
    AdManager::Instance()->ShowAD(ADSpot::UseTip, answer.callback(), false);
    EXPECT_EQ(answer.value, false);
    EXPECT_EQ(answer.count, 1);
    // The analytics reports would be in this list too. A placement that resolves to NoAd is still
    // reported, but one with an unreadable kind is not.
    EXPECT_TRUE(host->calls().empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "'RewardVideo' is not a member of ADType"));
}

TEST_F(AdManagerTest, EnabledPlacementAsksTheHostOnlyWhileAdsAreOn) {
    host->setAdEnableAnswer([](const std::string& spot) { return spot != "UseTip"; });
    AdManager* ads = AdManager::Instance();
    EXPECT_TRUE(ads->IsEnable(ADSpot::SkipCurLevel));
    EXPECT_FALSE(ads->IsEnable(ADSpot::UseTip));

    // With ads off, SkipCurLevel is refused although the host allowed it a moment ago, and the
    // host is not asked. The overload that also takes a kind answers true for the reward video,
    // again without a host call.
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

// The large native ad closes only with its own end kind, which no later
// request sends on VIVO before the next level (its small native ad is never
// shown there): a panel whose placement shows it closes it as it goes.
TEST_F(AdManagerTest, PanelClosesTheLargeNativeAdItsPlacementShows) {
    // One panel on one channel, with the full ordered list of closes expected when it goes.
    struct Case {
        ADSpot spot;
        AdChannelsType channel;
        std::vector<std::string> closes;
    };
    // NativeAD_M_End is sent in all four rows. NativeAD_L_End follows it where the channel gives
    // the panel NativeAD_L, as VIVO does for UIWinPanel; on DOUYIN the same panel has InsertAD and
    // the second close is left out.
    const Case cases[] = {
        {ADSpot::UIWinPanel,
         AdChannelsType::VIVO,
         {"closeAd(NativeAD_M_End,UIWinPanel,)", "closeAd(NativeAD_L_End,UIWinPanel,)"}},
        {ADSpot::UIWinPanel, AdChannelsType::DOUYIN, {"closeAd(NativeAD_M_End,UIWinPanel,)"}},            // InsertAD
        {ADSpot::UIFailPanel, AdChannelsType::VIVO, {"closeAd(NativeAD_M_End,UIFailPanel,)"}},            // NativeAD_M
        {ADSpot::UIOpenSkipPanel, AdChannelsType::DOUYIN, {"closeAd(NativeAD_M_End,UIOpenSkipPanel,)"}},  // none
    };
    for (const Case& c : cases) {
        BuildSetting::Instance()->adChannel = c.channel;
        // The host keeps one list for the whole loop, so it is emptied before each row; the text
        // after the comparison tells which row failed.
        host->clearCalls();
        AdManager::Instance()->ClosePanelAD(c.spot);
        EXPECT_EQ(adCalls(), c.closes) << ToString(c.spot) << " on " << ToString(c.channel);
    }
}

// The limit includes level 10 itself: 9 gives NoAd and 10 gives SceneVideoAD. The last check also
// runs at level 10, so the NoAd for UIFailPanel comes from the placement and not from the level.
TEST_F(AdManagerTest, SceneVideoOnTheWinPanelFromLevelTen) {
    AdManager* ads = AdManager::Instance();
    PlayerData::Instance()->SetCurLevel(9);
    EXPECT_EQ(ads->ChangeAdTypeByNeed(ADSpot::UIWinPanel), ADType::NoAd);
    PlayerData::Instance()->SetCurLevel(10);
    EXPECT_EQ(ads->ChangeAdTypeByNeed(ADSpot::UIWinPanel), ADType::SceneVideoAD);
    EXPECT_EQ(ads->ChangeAdTypeByNeed(ADSpot::UIFailPanel), ADType::NoAd);
}

}  // namespace
