/*
 * Drives one initialised ADInterface with direct requests, timed frames and messages sent by
 * object name, and checks the calls that reach a recording test host. A request first closes ads
 * that may not stay beside the new one and then becomes a showAd call, unless a rule of the
 * channel holds it back, so many checks compare whole call lists or look at the last entry. Two
 * timers, of 37 and 43 seconds, also send requests while frames run, which is why the tests count
 * frames exactly. Fixture and tests share the build setting, the host and the log.
 */
#include "game/ads/ADInterface.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/gameplay/GameProcessState.h"
#include "tests/game/ads/AdTestFixture.h"

namespace {

class ADInterfaceTest : public AdTestFixture {
protected:
    // The host calls are cleared once Init is done, but the log is kept, because the Init test
    // looks for the line written at registration. Tests that compare the whole log clear it
    // themselves.
    void SetUp() override {
        AdTestFixture::SetUp();
        ads = initAds();
        host->clearCalls();
    }

    // Written straight into the shared setting; the next request or timer goes by the new channel
    // without a second Init.
    void setChannel(AdChannelsType channel) { BuildSetting::Instance()->adChannel = channel; }

    // Frames of a quarter second: exact in binary, so timer sums carry no rounding.
    void runQuarterSeconds(int count) {
        // Four frames make a second, so at normal time scale 148 of them are exactly 37 s and 172
        // are exactly 43 s.
        for (int i = 0; i < count; ++i) engine::Runtime::get().runFrame(0.25);
    }

    ADInterface* ads = nullptr;
};

TEST_F(ADInterfaceTest, InitNamesAndKeepsTheObjectAndRegistersTheCallbacks) {
    EXPECT_EQ(ads->gameObject()->name(), "ADInterface");
    EXPECT_TRUE(ads->isInit);
    // The object registered with the host must be the same AdEventInterface the game uses. The
    // cast makes both sides pointers to the same base type, so that their addresses can be
    // compared.
    EXPECT_EQ(host->adInterface().get(), static_cast<engine::HostProxy*>(AdEventInterface::Instance()));
    EXPECT_TRUE(log.contains("AdEventInterface-Init-setAdInterface"));

    // Loads another scene, whose builder adds nothing, and runs a frame so that the change takes
    // place. The same object is found afterwards, so host messages addressed to its name still
    // have a receiver.
    engine::SceneManager& scenes = engine::Runtime::get().scenes();
    scenes.setBuildOrder({"Next"});
    scenes.setSceneBuilder([](engine::Scene&, const std::string&) { return true; });
    scenes.loadScene(0);
    step();
    EXPECT_EQ(engine::findByName("ADInterface"), ads->gameObject());
}

// One requested kind and the full list of host calls it must cause, in order, with the closes
// first and the showAd last. GoogleTest finds PrintTo through the argument's type and prints the
// kind's name in place of raw bytes.
struct CloseCase {
    ADType requested;
    std::vector<std::string> hostCalls;
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << ToString(c.requested); }
};

class ADInterfaceCloseTest : public ADInterfaceTest, public ::testing::WithParamInterface<CloseCase> {};

// OPPO has neither VIVO's ban on the small native ad nor XIAOMI's thirty-second rule, so each row
// gets as far as its showAd. The closes carry the placement of the new request.
TEST_P(ADInterfaceCloseTest, ClosesWhatMustNotStayBesideTheNewAd) {
    setChannel(AdChannelsType::OPPO);
    ads->ShowAd(GetParam().requested, ADSpot::UIFailPanel, "");
    EXPECT_EQ(adCalls(), GetParam().hostCalls);
}

// A sized native request closes the two other sizes and the banner: NativeAD_M sends the end kinds
// of L and S and then BannerEndAD. BannerStartAD sends no BannerEndAD, just as a native size does
// not close itself. NativeStartAD closes the same three as NativeAD_L. The video and insert kinds,
// and an end kind sent through ShowAd, close nothing.
INSTANTIATE_TEST_SUITE_P(
    CloseTable, ADInterfaceCloseTest,
    ::testing::Values(CloseCase{ADType::NativeStartAD,
                                {"closeAd(NativeAD_M_End,UIFailPanel,)", "closeAd(NativeAD_S_End,UIFailPanel,)",
                                 "closeAd(BannerEndAD,UIFailPanel,)", "showAd(NativeStartAD,UIFailPanel,)"}},
                      CloseCase{ADType::NativeAD_L,
                                {"closeAd(NativeAD_M_End,UIFailPanel,)", "closeAd(NativeAD_S_End,UIFailPanel,)",
                                 "closeAd(BannerEndAD,UIFailPanel,)", "showAd(NativeAD_L,UIFailPanel,)"}},
                      CloseCase{ADType::BannerStartAD,
                                {"closeAd(NativeAD_M_End,UIFailPanel,)", "closeAd(NativeAD_S_End,UIFailPanel,)",
                                 "showAd(BannerStartAD,UIFailPanel,)"}},
                      CloseCase{ADType::NativeAD_M,
                                {"closeAd(NativeAD_L_End,UIFailPanel,)", "closeAd(NativeAD_S_End,UIFailPanel,)",
                                 "closeAd(BannerEndAD,UIFailPanel,)", "showAd(NativeAD_M,UIFailPanel,)"}},
                      CloseCase{ADType::NativeAD_S,
                                {"closeAd(NativeAD_L_End,UIFailPanel,)", "closeAd(NativeAD_M_End,UIFailPanel,)",
                                 "closeAd(BannerEndAD,UIFailPanel,)", "showAd(NativeAD_S,UIFailPanel,)"}},
                      CloseCase{ADType::RewardVideoAD, {"showAd(RewardVideoAD,UIFailPanel,)"}},
                      CloseCase{ADType::SceneVideoAD, {"showAd(SceneVideoAD,UIFailPanel,)"}},
                      CloseCase{ADType::InsertAD, {"showAd(InsertAD,UIFailPanel,)"}},
                      CloseCase{ADType::NativeAD_M_End, {"showAd(NativeAD_M_End,UIFailPanel,)"}}));

// The refusal comes before the closes and before the log line, so nothing at all is recorded. The
// second request uses the same placement, which shows that the kind is refused and not the
// placement.
TEST_F(ADInterfaceTest, SmallNativeIsNeverShownOnVivo) {
    setChannel(AdChannelsType::VIVO);
    log.clear();
    ads->ShowAd(ADType::NativeAD_S, ADSpot::Banner, "");
    EXPECT_TRUE(host->calls().empty());
    EXPECT_TRUE(log.texts().empty());

    ads->ShowAd(ADType::NativeAD_M, ADSpot::Banner, "");
    EXPECT_EQ(adCalls().back(), "showAd(NativeAD_M,Banner,)");
}

// The closes are sent before the thirty-second check, so a refused request has already asked the
// host to remove the ads beside it.
TEST_F(ADInterfaceTest, XiaomiRefusesASecondLimitedKindWithinThirtySecondsAfterItsCloses) {
    setChannel(AdChannelsType::XIAOMI);
    ads->ShowAd(ADType::SceneVideoAD, ADSpot::RestartLevel, "");  // the first is never refused
    runQuarterSeconds(50);                                        // 12.5 s
    host->clearCalls();
    log.clear();

    ads->ShowAd(ADType::NativeAD_L, ADSpot::UIWinPanel, "");
    EXPECT_EQ(adCalls(),
              (std::vector<std::string>{"closeAd(NativeAD_M_End,UIWinPanel,)", "closeAd(NativeAD_S_End,UIWinPanel,)",
                                        "closeAd(BannerEndAD,UIWinPanel,)"}));
    EXPECT_EQ(log.texts().back(), "<color=red>展示失败 NativeAD_L  未达30秒 12.5/30</color>");

    // Other kinds are not limited.
    ads->ShowAd(ADType::RewardVideoAD, ADSpot::UseTip, "");
    EXPECT_EQ(adCalls().back(), "showAd(RewardVideoAD,UseTip,)");

    // 50 + 70 frames are 120, or 30 s since the scene video, and exactly 30 is enough. Neither the
    // refused request nor the reward video restarted the count; had the refusal done so, only 17.5
    // s would have passed.
    runQuarterSeconds(70);  // 30 s since the first
    ads->ShowAd(ADType::NativeStartAD, ADSpot::UIWinPanel, "");
    EXPECT_EQ(adCalls().back(), "showAd(NativeStartAD,UIWinPanel,)");
}

TEST_F(ADInterfaceTest, OtherChannelsHaveNoThirtySecondRule) {
    setChannel(AdChannelsType::OPPO);
    ads->ShowAd(ADType::SceneVideoAD, ADSpot::RestartLevel, "");
    ads->ShowAd(ADType::SceneVideoAD, ADSpot::RestartLevel, "");
    // A scene video closes nothing first, so two calls on the ad object are two showAd calls, made
    // with no frame between them.
    EXPECT_EQ(host->objectCalls("com.ad.AdCall").size(), 2u);
}

// IsLimitAd is not a plain query: a limited kind that passes also restarts the count. No frame
// runs between the first two calls, so NativeAD_L meets a count of 0 and is held back, which also
// shows that the limited kinds share one count.
TEST_F(ADInterfaceTest, LimitCheckOnItsOwn) {
    EXPECT_FALSE(ads->IsLimitAd(ADType::SceneVideoAD));  // 100 s at start, then reset
    EXPECT_TRUE(ads->IsLimitAd(ADType::NativeAD_L));
    EXPECT_FALSE(ads->IsLimitAd(ADType::RewardVideoAD));
}

TEST_F(ADInterfaceTest, SmallNativeLoopStartsAtOnceAndRepeatsEvery37Seconds) {
    setChannel(AdChannelsType::OPPO);
    const std::string smallNative = "showAd(NativeAD_S,Banner,)";
    // Counts over the whole test, so the expected numbers grow from 1 to 3. Matching the full text
    // leaves out the closes and the large native ad, whose own timer runs out during the later
    // frames.
    auto shown = [&] {
        const std::vector<std::string> calls = adCalls();
        return std::count(calls.begin(), calls.end(), smallNative);
    };
    ads->canLoopBanner = true;
    step();
    EXPECT_EQ(shown(), 1);

    runQuarterSeconds(147);  // 36.75 s
    EXPECT_EQ(shown(), 1);
    // This frame brings the count to exactly 37 s, and the ad is asked for within the same frame.
    runQuarterSeconds(1);
    EXPECT_EQ(shown(), 2);

    // The count pauses while the home panel is hidden and goes on after.
    runQuarterSeconds(100);
    ads->canLoopBanner = false;
    runQuarterSeconds(200);
    ads->canLoopBanner = true;
    // 100 frames before the pause and 47 after it are again 36.75 s, so the 200 frames in between
    // added nothing and the pause did not reset the count.
    runQuarterSeconds(47);
    EXPECT_EQ(shown(), 2);
    runQuarterSeconds(1);
    EXPECT_EQ(shown(), 3);
}

TEST_F(ADInterfaceTest, SmallNativeLoopCountsOnVivoButSendsNothing) {
    setChannel(AdChannelsType::VIVO);
    ads->canLoopBanner = true;
    // 160 frames are 40 s: past the 37 s of this loop but short of the 43 s of the large native
    // ad, which would otherwise appear in the calls.
    runQuarterSeconds(160);
    EXPECT_TRUE(adCalls().empty());
    // A count below the limit after 40 s means that it was restarted although the request sent
    // nothing.
    EXPECT_LT(ads->bannerCT, ADInterface::bannerTime);
}

TEST_F(ADInterfaceTest, LargeNativeComes43SecondsAfterTheLastLimitedKind) {
    setChannel(AdChannelsType::OPPO);
    runQuarterSeconds(171);  // 42.75 s after Init
    EXPECT_TRUE(adCalls().empty());
    runQuarterSeconds(1);
    // Stops the test if nothing was sent, since back() on an empty list is undefined.
    ASSERT_FALSE(adCalls().empty());
    EXPECT_EQ(adCalls().back(), "showAd(NativeAD_L,LoopNativeL,)");

    // A limited kind shown from anywhere restarts the 43 s.
    host->clearCalls();
    // Without the restart the loop would fall due 72 frames after the scene video. The list
    // compared after another 171 frames still holds just that video.
    runQuarterSeconds(100);
    ads->ShowAd(ADType::SceneVideoAD, ADSpot::RestartLevel, "");
    runQuarterSeconds(171);
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"showAd(SceneVideoAD,RestartLevel,)"}));
    runQuarterSeconds(1);
    EXPECT_EQ(adCalls().back(), "showAd(NativeAD_L,LoopNativeL,)");
}

TEST_F(ADInterfaceTest, LoopsFollowScaledGameTime) {
    setChannel(AdChannelsType::OPPO);
    // At half speed a frame adds 0.125 s, so 343 frames give 42.875 s and the next one reaches 43
    // s.
    engine::Time::setTimeScale(0.5f);
    runQuarterSeconds(343);  // 42.875 s of game time
    EXPECT_TRUE(adCalls().empty());
    runQuarterSeconds(1);
    EXPECT_EQ(adCalls().back(), "showAd(NativeAD_L,LoopNativeL,)");
}

TEST_F(ADInterfaceTest, HostMessageResetsTheLargeNativeTimer) {
    setChannel(AdChannelsType::OPPO);
    // 40 s have passed when the message comes. Without the reset the ad would be due 12 frames
    // later, well inside the next 171.
    runQuarterSeconds(160);
    engine::sendMessage("ADInterface", "ResetNativeLTimer", "");
    runQuarterSeconds(171);
    EXPECT_TRUE(adCalls().empty());
    runQuarterSeconds(1);
    EXPECT_EQ(adCalls().back(), "showAd(NativeAD_L,LoopNativeL,)");
}

TEST_F(ADInterfaceTest, NoPerFrameWorkBeforeInit) {
    forgetGameProcessState();
    // Instance() has to be called again after the state is forgotten; it then gives an object on
    // which Init was not called. The 200 frames below are 50 s, longer than the periods of both
    // loops.
    ADInterface* fresh = ADInterface::Instance();
    fresh->canLoopBanner = true;
    runQuarterSeconds(200);
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(ADInterfaceTest, FailMessageAnswersFalseAndClearsThePendingCallback) {
    int answers = 0;
    bool result = true;
    ads->adFinishCallBack = [&](bool value) {
        ++answers;
        result = value;
    };
    log.clear();
    engine::sendMessage("ADInterface", "FailAdvertisement", "");
    // The callback is dropped once answered, so the second message finds none and writes its
    // opening line without the "end" line.
    engine::sendMessage("ADInterface", "FailAdvertisement", "");
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"FailAdvertisement", "FailAdvertisement end", "FailAdvertisement"}));
}

TEST_F(ADInterfaceTest, CallbackStoredByTheCallbackItselfWaitsForTheNextMessage) {
    int later = 0;
    // The stored callback has to be taken out before it is called. If it were cleared after the
    // call, the one stored from inside would be wiped and the second message would answer nobody.
    ads->SetCallBack([&](bool) { ads->SetCallBack([&](bool) { ++later; }); });
    engine::sendMessage("ADInterface", "FinishAdvertisement", "");
    EXPECT_EQ(later, 0);
    engine::sendMessage("ADInterface", "FinishAdvertisement", "");
    EXPECT_EQ(later, 1);
}

TEST_F(ADInterfaceTest, PeriodicNativeAdsStayAwayWhileAdsAreOff) {
    setChannel(AdChannelsType::OPPO);
    BuildSetting::Instance()->adEnable = false;
    ads->canLoopBanner = true;
    runQuarterSeconds(200);  // 50 s: both loops fall due
    // The loops still make their requests while ads are off; the two log lines show that both were
    // stopped at the switch.
    EXPECT_TRUE(adCalls().empty());
    EXPECT_TRUE(log.contains("<color=#FF9900>广告未开启-NativeAD_S-Banner-</color>"));
    EXPECT_TRUE(log.contains("<color=#FF9900>广告未开启-NativeAD_L-LoopNativeL-</color>"));

    BuildSetting::Instance()->adEnable = true;
    // 172 frames are 43 s, a full period of the large native loop, so it falls due again after the
    // switch is back on.
    runQuarterSeconds(172);
    EXPECT_EQ(adCalls().back(), "showAd(NativeAD_L,LoopNativeL,)");
}

TEST_F(ADInterfaceTest, PauseAndResumeMessagesAreAccepted) {
    EXPECT_TRUE(engine::sendMessage("ADInterface", "AdGamePause", ""));
    EXPECT_TRUE(engine::sendMessage("ADInterface", "AdGameResume", ""));
}

TEST_F(ADInterfaceTest, HostErrorInIsADEnableCountsAsEnabled) {
    host->setAdEnable(false);
    EXPECT_FALSE(ads->IsADEnable(ADSpot::UseTip));
    EXPECT_EQ(host->objectCalls(TestHost::ActivityClassName), (std::vector<std::string>{"IsADEnable(UseTip)"}));

    // The host's own answer is still no, so the true below can come only from the failure path. A
    // broken host call therefore does not block a placement, but it is logged as an error.
    host->failCall(TestHost::ActivityClassName, "IsADEnable", "activity gone");
    EXPECT_TRUE(ads->IsADEnable(ADSpot::UseTip));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "host call com.cinch.player.GameActivity.IsADEnable failed: activity gone"));
}

TEST_F(ADInterfaceTest, HostHandlesAreFetchedOnce) {
    ads->ShowAd(ADType::RewardVideoAD, ADSpot::UseTip, "");
    ads->CloseAd(ADType::BannerEndAD, ADSpot::Banner, "");
    ads->IsADEnable(ADSpot::UseTip);
    ads->IsADEnable(ADSpot::UseTip);
    // A recorded call that is not made on an object is a lookup. Four requests share two handles,
    // so fetching a handle for each request would give 4.
    size_t lookups = 0;
    for (const TestHost::Call& call : host->calls()) {
        if (call.kind != TestHost::Call::Kind::ObjectCall) ++lookups;
    }
    EXPECT_EQ(lookups, 2u);  // getInstance of the ad caller, the current activity
}

TEST_F(ADInterfaceTest, HostFailuresInShowAndCloseAreLoggedAndSwallowed) {
    host->failCall("com.ad.AdCall", "showAd", "sdk not ready");
    ads->ShowAd(ADType::RewardVideoAD, ADSpot::UseTip, "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "host call com.ad.AdCall.showAd failed: sdk not ready"));

    // The handle to the ad caller is kept after its first fetch. It must be dropped here, or the
    // null instance would not be met by the close below.
    ADInterface::ResetHostHandles();
    host->returnNullInstance("com.ad.AdCall");
    log.clear();
    ads->CloseAd(ADType::BannerEndAD, ADSpot::Banner, "");
    // The first entry is not the error; that comes second. The assertion guards the index used
    // next.
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[1].level, engine::LogLevel::Error);
}

TEST_F(ADInterfaceTest, ToastGoesThroughTheUiThreadOnlyWhenAllowed) {
    ADInterface::ShowToast("已复制");
    EXPECT_TRUE(log.contains("已复制"));
    EXPECT_TRUE(host->calls().empty());

    // With the setting on, the toast is shown from a Runnable handed to the activity's UI thread,
    // because Android needs a thread with a looper for toasts.
    BuildSetting::Instance()->isVeltoShowToast = true;
    ADInterface::ShowToast("已复制");
    EXPECT_EQ(host->toasts(), (std::vector<std::string>{"已复制"}));
    EXPECT_EQ(host->objectCalls(TestHost::ActivityClassName),
              (std::vector<std::string>{"runOnUiThread(<java.lang.Runnable>)"}));
    EXPECT_EQ(host->objectCalls("android.widget.Toast"), (std::vector<std::string>{"show()"}));
}

}  // namespace
