/*
 * Checks AdEventInterface, which turns the host's ad events into a true or false answer for a
 * waiting callback, or into a request for another ad. The order of events matters: onAdShow clears
 * the earned reward, onUserReward sets it and onAdClose answers with it. The early tests call
 * these methods directly and see the result at once. The later ones mostly go through the
 * registered host proxy, often from other threads, where calls wait in a queue until the next
 * frame runs them on the main thread.
 */
#include "game/ads/AdEventInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "game/framework/ConfigValueError.h"
#include "tests/game/ads/AdTestFixture.h"

namespace {

class AdEventInterfaceTest : public AdTestFixture {
protected:
    // A test starts with one callback waiting and with empty records, since both are cleared last.
    // OPPO keeps follow-up requests free of VIVO's refusal of the small native ad and of XIAOMI's
    // thirty-second rule.
    void SetUp() override {
        AdTestFixture::SetUp();
        initAds();
        BuildSetting::Instance()->adChannel = AdChannelsType::OPPO;
        events = AdEventInterface::Instance();
        events->SetAdCallBack([this](bool value) { answers.push_back(value); });
        host->clearCalls();
        log.clear();
    }

    AdEventInterface* events = nullptr;
    // Answers are appended, so one given twice is noticed as well as a wrong one.
    std::vector<bool> answers;
};

TEST_F(AdEventInterfaceTest, RewardIsAnsweredOnCloseOnlyAfterUserReward) {
    events->onAdShow("RewardVideoAD", "UseTip");
    events->onUserReward("RewardVideoAD", "UseTip");
    events->onAdClose("RewardVideoAD", "UseTip");
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    // The answer's line stands between the start and end lines of onAdClose: the callback runs
    // inside the close, not at the moment of the reward.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "AdEventInterface-onAdShow-RewardVideoAD",
                               "AdEventInterface-onUserReward-RewardVideoAD",
                               "AdEventInterface-onAdClose-RewardVideoAD",
                               "AdEventInterface-执行回调-True",
                               "AdEventInterface-onAdClose-end",
                           }));

    // The callback was used up: a second close answers nothing.
    events->onAdClose("RewardVideoAD", "UseTip");
    EXPECT_EQ(answers.size(), 1u);
}

// Closing the ad early counts as an answer too: the callback gets false and is not left waiting.
TEST_F(AdEventInterfaceTest, CloseWithoutRewardAnswersFalse) {
    events->onAdShow("RewardVideoAD", "UseTip");
    events->onAdClose("RewardVideoAD", "UseTip");
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_TRUE(log.contains("AdEventInterface-执行回调-False"));
}

TEST_F(AdEventInterfaceTest, RewardStaysEarnedWhenNoCallbackIsRegistered) {
    events->SetAdCallBack(nullptr);
    events->onUserReward("RewardVideoAD", "UseTip");
    // With nobody to answer, the close leaves the reward set. The next onAdShow clears it, so a
    // reward left over from one ad cannot pay for the next.
    events->onAdClose("RewardVideoAD", "UseTip");
    EXPECT_TRUE(events->hasReward);
    events->onAdShow("RewardVideoAD", "UseTip");
    EXPECT_FALSE(events->hasReward);
}

// hostCalls is the exact list the event must cause; an empty one means that no follow-up ad is
// requested. The names are plain text, as the host sends them, so rows can hold spellings that
// match no kind or placement.
struct FollowUpCase {
    const char* callback;
    const char* adType;
    const char* adSpot;
    std::vector<std::string> hostCalls;
    friend void PrintTo(const FollowUpCase& c, std::ostream* os) {
        *os << c.callback << "(" << c.adType << ", " << c.adSpot << ")";
    }
};

class AdEventFollowUpTest : public AdEventInterfaceTest, public ::testing::WithParamInterface<FollowUpCase> {};

TEST_P(AdEventFollowUpTest, AsksForTheFollowUpAd) {
    const FollowUpCase& c = GetParam();
    // A name other than onAdClose is taken as onAdShowFail, so rows for a third callback would
    // need a branch of their own.
    if (std::string(c.callback) == "onAdClose") {
        events->onAdClose(c.adType, c.adSpot);
    } else {
        events->onAdShowFail(c.adType, c.adSpot);
    }
    EXPECT_EQ(adCalls(), c.hostCalls);
}

// Closing NativeAD_L asks for NativeAD_M on UIWinPanel and UIOpenTipPanel, but not on UIHomePanel.
// The close matches names exactly and passes over unknown ones: nativead_l and NoSuchPanel lead to
// nothing and raise nothing. A failed NativeAD_S is replaced by a banner at the Banner placement,
// although it failed at UIHomePanel, while a failed SceneVideoAD is replaced by NativeStartAD at
// its own placement.
INSTANTIATE_TEST_SUITE_P(
    FollowUps, AdEventFollowUpTest,
    ::testing::Values(FollowUpCase{"onAdClose", "NativeAD_L", "UIHomePanel", {}},
                      FollowUpCase{"onAdClose",
                                   "NativeAD_L",
                                   "UIWinPanel",
                                   {"closeAd(NativeAD_L_End,UIWinPanel,)", "closeAd(NativeAD_S_End,UIWinPanel,)",
                                    "closeAd(BannerEndAD,UIWinPanel,)", "showAd(NativeAD_M,UIWinPanel,)"}},
                      FollowUpCase{
                          "onAdClose",
                          "NativeAD_L",
                          "UIOpenTipPanel",
                          {"closeAd(NativeAD_L_End,UIOpenTipPanel,)", "closeAd(NativeAD_S_End,UIOpenTipPanel,)",
                           "closeAd(BannerEndAD,UIOpenTipPanel,)", "showAd(NativeAD_M,UIOpenTipPanel,)"}},
                      FollowUpCase{"onAdClose", "nativead_l", "UIWinPanel", {}},
                      FollowUpCase{"onAdClose", "NativeAD_M", "UIWinPanel", {}},
                      FollowUpCase{"onAdClose", "NativeAD_L", "NoSuchPanel", {}},
                      FollowUpCase{"onAdShowFail",
                                   "NativeAD_S",
                                   "UIHomePanel",
                                   {"closeAd(NativeAD_M_End,Banner,)", "closeAd(NativeAD_S_End,Banner,)",
                                    "showAd(BannerStartAD,Banner,)"}},
                      FollowUpCase{"onAdShowFail",
                                   "SceneVideoAD",
                                   "RestartLevel",
                                   {"closeAd(NativeAD_M_End,RestartLevel,)", "closeAd(NativeAD_S_End,RestartLevel,)",
                                    "closeAd(BannerEndAD,RestartLevel,)", "showAd(NativeStartAD,RestartLevel,)"}},
                      FollowUpCase{"onAdShowFail", "RewardVideoAD", "UseTip", {}}));

// A failed show leaves the callback waiting: the event writes its one line and gives no answer. A
// reward video has no replacement ad either.
TEST_F(AdEventInterfaceTest, ShowFailAnswersNoPendingRequest) {
    events->onAdShowFail("RewardVideoAD", "UseTip");
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"AdEventInterface-onAdShowFail-RewardVideoAD"}));
}

// The first call has a kind with a fallback but an unknown placement, the second an unknown kind.
// Both names are therefore checked before a request is made, unlike in onAdClose, which ignores
// names it does not know.
TEST_F(AdEventInterfaceTest, ShowFailWithUnknownNamesRaisesBeforeAnyFallback) {
    EXPECT_THROW(events->onAdShowFail("NativeAD_S", "Nowhere"), ConfigValueError);
    EXPECT_THROW(events->onAdShowFail("Native_S", "Banner"), ConfigValueError);
    EXPECT_TRUE(adCalls().empty());
}

TEST_F(AdEventInterfaceTest, RegistrationFailureIsDroppedSilently) {
    host->failCall("com.ad.AdEvent", "getInstance");
    log.clear();
    // Init writes its line before it tries to register. The failure in getInstance then neither
    // leaves Init as an exception nor adds an error line.
    events->Init();
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"AdEventInterface-Init-setAdInterface"}));
}

TEST_F(AdEventInterfaceTest, HostCallbacksRunOnTheMainThreadAtTheNextFrame) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id answeredOn;
    // Replaces the fixture's callback to note the thread as well as the value.
    events->SetAdCallBack([&](bool value) {
        answers.push_back(value);
        answeredOn = std::this_thread::get_id();
    });

    host->invokeCallbackFromThread("onAdShow", "RewardVideoAD", "UseTip");
    host->invokeCallbackFromThread("onUserReward", "RewardVideoAD", "UseTip");
    host->invokeCallbackFromThread("onAdClose", "RewardVideoAD", "UseTip");
    // The three host calls have already returned, yet nothing has run; they are only waiting in
    // the queue.
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(events->hasReward);  // nothing touched off the main thread
    EXPECT_EQ(events->QueuedCallbackCount(), 3u);

    // One frame empties the queue in the order of arrival. That order decides the answer: a close
    // run before the reward would give false.
    step();
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_EQ(answeredOn, mainThread);
    EXPECT_EQ(events->QueuedCallbackCount(), 0u);
}

TEST_F(AdEventInterfaceTest, QueuedCallbacksRunEvenWhenGameTimeStands) {
    // The ad loops count scaled time and stand still at 0. The queue is emptied by the frame
    // itself, so the host can still report while the game is paused.
    engine::Time::setTimeScale(0);
    host->invokeCallbackFromThread("onAdShowFail", "NativeAD_S", "Banner");
    step();
    EXPECT_EQ(adCalls().back(), "showAd(BannerStartAD,Banner,)");
}

TEST_F(AdEventInterfaceTest, ManyHostThreadsAtOnceLoseNoCallback) {
    constexpr int kThreads = 8;
    constexpr int kEach = 200;
    // Holds the threads back until all of them have been started, so that their calls overlap as
    // much as possible.
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            const engine::HostValue args[] = {std::string("NativeAD_M"), std::string("UIWinPanel")};
            for (int i = 0; i < kEach; ++i) host->adInterface()->invoke("onAdLoad", args);
        });
    }
    go = true;
    // The joins must come before the frame, so that all 8 * 200 = 1600 calls are queued when it
    // runs, and before the vector goes out of scope, since destroying a joinable thread ends the
    // program.
    for (std::thread& thread : threads) thread.join();
    log.clear();
    step();
    // Comparing the exact number also catches a call that was run twice.
    EXPECT_EQ(log.count("AdEventInterface-onAdLoad-NativeAD_M"), size_t(kThreads * kEach));
}

TEST_F(AdEventInterfaceTest, BadNamesFromTheHostAreLoggedWhenTheQueueRuns) {
    host->invokeCallbackFromThread("onAdShowFail", "Bogus", "Banner");
    // Called directly, onAdShowFail throws on such a name. When the queue runs it, the error is
    // logged and does not leave the frame.
    step();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "'Bogus' is not a member of ADType"));
}

// Arguments are checked inside invoke, before anything is queued, so the error goes back to the
// caller on the host's side. The first list is one text short; the second has a number where text
// belongs.
TEST_F(AdEventInterfaceTest, HostCallWithWrongArgumentsIsRefusedOnTheHostsSide) {
    const engine::HostValue one[] = {std::string("RewardVideoAD")};
    EXPECT_THROW(host->adInterface()->invoke("onAdClose", one), engine::HostError);
    const engine::HostValue notText[] = {int32_t(1), std::string("UseTip")};
    EXPECT_THROW(host->adInterface()->invoke("onAdClose", notText), engine::HostError);
    EXPECT_EQ(events->QueuedCallbackCount(), 0u);
}

}  // namespace
