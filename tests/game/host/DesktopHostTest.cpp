/*
 * Runs the game's ad, platform and analytics calls against the real DesktopHost instead of the
 * recording TestHost. A test may write a settings file, then calls start, which installs the host,
 * sets up the game side and steps one frame. Requests show up in the host's overlay as a
 * full-screen ad, placeholders or notices, and answers come back through the reward callback. The
 * host's ad callbacks are read from the log after a further frame, so several tests step before
 * looking. Analytics calls go to a file in the data folder, which is read back line by line.
 */
#include "game/host/DesktopHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/ads/AdManager.h"
#include "game/ads/PlatformSetting.h"
#include "game/host/DesktopAdService.h"
#include "game/host/DesktopAnalytics.h"
#include "tests/game/ads/AdTestFixture.h"
#include "tests/support/FileSizeLimit.h"

namespace {

// Puts DesktopHost in the place of the host that the ad fixture sets up, and keeps the rest of
// that fixture, such as the log and the data folder.
class DesktopHostTest : public AdTestFixture {
protected:
    void SetUp() override {
        AdTestFixture::SetUp();
        // The test host is uninstalled before its object is released, so that no call can reach a
        // host that is gone.
        TestHost::uninstall();
        host.reset();
        // A known starting channel: a test can tell a pushed channel from an untouched one.
        BuildSetting::Instance()->adChannel = AdChannelsType::OPPO;
    }

    void TearDown() override {
        // Goes before the base tear-down, in the reverse order of set-up. It also runs after tests
        // that never called start, such as ChannelsParseByNameOrNumber.
        DesktopHost::uninstall();
        AdTestFixture::TearDown();
    }

    void writeHostSettings(const std::string& json) const {
        // An output stream does not create missing folders, so the data folder is made first. Call
        // this before start, which is where the host is installed with its settings.
        std::filesystem::create_directories(dataFolder());
        std::ofstream(dataFolder() + "/" + DesktopHostSettings::FileName) << json;
    }

    // The start screen's three set-ups, then the first frame.
    DesktopHost& start(const DesktopHostSettings& flags = {}) {
        DesktopHost& desktop = DesktopHost::install(flags);
        PlatformSetting::Instance()->Init();
        AdManager::Instance()->Init();
        initAds();
        step();
        return desktop;
    }

    std::vector<std::string> callbackLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.texts()) {
            // Keeps the line that opens a callback and drops its "-end" partner, so one callback
            // counts once and the order is that of the calls.
            if (line.starts_with("AdEventInterface-on") && !line.ends_with("-end")) lines.push_back(line);
        }
        return lines;
    }

    // Has three states: empty while the game still waits, then true for a reward or false for a
    // refusal. Comparing with true or false therefore also fails if no answer came.
    std::optional<bool> answer;
};

// Where both sources set a value the command line wins: the file turns ads on, the flags turn them
// off, and off is what arrives. Values set in just one place, such as the channel in the file,
// come through beside it.
TEST_F(DesktopHostTest, PushesFileAndCommandLineSettingsOnceAfterStartUp) {
    writeHostSettings(R"({"channel": "xiaomi", "adsEnabled": true, "showCompanyInfo": true})");
    DesktopHostSettings flags;
    flags.adsEnabled = false;
    flags.showToasts = true;
    start(flags);

    EXPECT_EQ(int(BuildSetting::Instance()->adChannel), 4);
    EXPECT_FALSE(BuildSetting::Instance()->adEnable);
    EXPECT_TRUE(BuildSetting::Instance()->showCompanyInfo);
    EXPECT_TRUE(BuildSetting::Instance()->isVeltoShowToast);
    EXPECT_FALSE(BuildSetting::Instance()->adDefaultEnable);  // unset: the asset's value stands
    EXPECT_TRUE(log.contains("SetAdChannel:4"));
    EXPECT_TRUE(log.contains("SetAllAdsEnable: False"));
    EXPECT_TRUE(log.contains("IsShowCompanyInfo:True"));
    EXPECT_TRUE(log.contains("isVeltoShowToast:True"));
    EXPECT_FALSE(AdManager::Instance()->IsEnable(ADSpot::UseTip));

    // With the start-up lines gone from the log, a push repeated in the next ten frames would be
    // seen.
    log.clear();
    step(10);
    EXPECT_FALSE(log.contains("SetAdChannel:4"));
}

// A bad settings file does not stop the start: the error names the file and the reason, and the
// channel stays at the OPPO of SetUp.
TEST_F(DesktopHostTest, MalformedSettingsFileIsLoggedByNameAndIgnored) {
    writeHostSettings(R"({"channel": "HUAWEI"})");
    start();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             dataFolder() + "/host-settings.json: channel must be a channel name or a 32-bit number; "
                                            "the host settings of this file are ignored"));
    EXPECT_EQ(BuildSetting::Instance()->adChannel, AdChannelsType::OPPO);
}

TEST_F(DesktopHostTest, RewardedAdWatchedToTheEndAnswersTrue) {
    DesktopHost& desktop = start();
    AdManager::Instance()->ShowAD(
        ADSpot::UseTip, [&](bool value) { answer = value; }, false);

    ASSERT_TRUE(desktop.overlay().fullScreen);
    EXPECT_EQ(desktop.overlay().fullScreen->adType, "RewardVideoAD");
    EXPECT_FLOAT_EQ(desktop.overlay().fullScreen->secondsLeft, DesktopAdService::DefaultAdSeconds);
    runSeconds(2);
    // The ad lasts 5 seconds, so 2 seconds in there are 3 left. The tolerance allows for time
    // advancing in whole frames.
    EXPECT_NEAR(desktop.overlay().fullScreen->secondsLeft, 3.0f, 0.03f);
    EXPECT_FALSE(answer);

    // 2 + 3.02 is just past the 5 seconds. The answer is there as soon as the countdown ends,
    // before the extra frame that the logged callbacks need.
    runSeconds(3.02);
    EXPECT_EQ(answer, true);
    EXPECT_FALSE(desktop.overlay().fullScreen);
    step();  // the callbacks the host made during the last frame
    EXPECT_EQ(callbackLines(), (std::vector<std::string>{
                                   "AdEventInterface-onAdLoad-RewardVideoAD",
                                   "AdEventInterface-onAdShow-RewardVideoAD",
                                   "AdEventInterface-onUserReward-RewardVideoAD",
                                   "AdEventInterface-onAdClose-RewardVideoAD",
                               }));
}

TEST_F(DesktopHostTest, RewardedAdClosedEarlyAnswersFalse) {
    DesktopHost& desktop = start();
    AdManager::Instance()->ShowAD(
        ADSpot::SkipCurLevel, [&](bool value) { answer = value; }, false);
    runSeconds(1);
    EXPECT_TRUE(desktop.closeFullScreenAd());
    // The answer is given inside closeFullScreenAd, with no frame in between. The second close
    // finds no ad and returns false.
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(desktop.closeFullScreenAd());
    step();
    // The difference from an ad watched to the end is the absence of onUserReward; load, show and
    // close are reported the same.
    EXPECT_EQ(callbackLines(), (std::vector<std::string>{
                                   "AdEventInterface-onAdLoad-RewardVideoAD",
                                   "AdEventInterface-onAdShow-RewardVideoAD",
                                   "AdEventInterface-onAdClose-RewardVideoAD",
                               }));
}

TEST_F(DesktopHostTest, SecondFullScreenAdWhileOneShowsIsRefused) {
    DesktopHost& desktop = start();
    std::optional<bool> first;
    AdManager::Instance()->ShowAD(
        ADSpot::UseTip, [&](bool value) { first = value; }, false);
    AdManager::Instance()->ShowAD(
        ADSpot::SkipCurLevel, [&](bool value) { answer = value; }, false);
    // Both requests have a callback of their own, and the refusal must reach the second without
    // touching the first or taking its ad off the screen.
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(first) << "the refusal is the second request's own answer";
    runSeconds(5.02);
    EXPECT_EQ(first, true) << "the first ad was watched to the end";
    EXPECT_FALSE(desktop.overlay().fullScreen);
}

TEST_F(DesktopHostTest, TheWinPanelsLargeNativeAdGoesWithThePanel) {
    DesktopHost& desktop = start();
    AdManager::Instance()->ShowAD(ADSpot::UIWinPanel, nullptr, false);
    // Asserted because the next line indexes the first placeholder.
    ASSERT_EQ(desktop.overlay().placeholders.size(), 1u);
    EXPECT_EQ(desktop.overlay().placeholders[0].adType, "NativeAD_L");
    AdManager::Instance()->ClosePanelAD(ADSpot::UIWinPanel);
    EXPECT_TRUE(desktop.overlay().placeholders.empty());
}

// `--ads off`: the host's switch and its per-placement answer both say no.
TEST_F(DesktopHostTest, WithAdsOffNothingIsShownAndRewardsAreRefusedAtOnce) {
    DesktopHostSettings flags;
    flags.adsEnabled = false;
    DesktopHost& desktop = start(flags);
    // Lets the periodic ads come due in the run below, so that the empty overlay is the work of
    // the ads switch and not of an idle loop.
    ADInterface::Instance()->canLoopBanner = true;
    AdManager::Instance()->ShowAD(ADSpot::UIHomePanel, nullptr, false);
    AdManager::Instance()->ShowAD(ADSpot::UIWinPanel, nullptr, false);
    AdManager::Instance()->ShowAD(
        ADSpot::UseTip, [&](bool value) { answer = value; }, false);
    // Refused without a frame passing, so a caller waiting for its reward is not left hanging when
    // ads are off.
    EXPECT_EQ(answer, false);
    runSeconds(50);  // both periodic native ads fall due
    EXPECT_FALSE(desktop.overlay().fullScreen);
    EXPECT_TRUE(desktop.overlay().placeholders.empty());
}

TEST_F(DesktopHostTest, NativeAdsStayUntilTheirEndKindOrThePlayerClosesThem) {
    DesktopHost& desktop = start();
    ADInterface* ads = ADInterface::Instance();
    ads->ShowAd(ADType::NativeAD_L, ADSpot::UIWinPanel, "");
    ads->ShowAd(ADType::BannerStartAD, ADSpot::UIHomePanel, "");
    ASSERT_EQ(desktop.overlay().placeholders.size(), 2u);
    EXPECT_EQ(desktop.overlay().placeholders[0].adType, "NativeAD_L");
    EXPECT_EQ(desktop.overlay().placeholders[1].adSpot, "UIHomePanel");

    // The banner has one kind to start and another to end it. Closing with the end kind takes away
    // the UIHomePanel placeholder and leaves the large native ad alone.
    ads->CloseAd(ADType::BannerEndAD, ADSpot::UIHomePanel, "");
    ASSERT_EQ(desktop.overlay().placeholders.size(), 1u);

    // The player closes the large one on the win panel: the game asks for the medium one.
    EXPECT_TRUE(desktop.closePlaceholder("NativeAD_L"));
    // The game learns of the close on this frame and answers it with a request for NativeAD_M at
    // the same spot.
    step();
    ASSERT_EQ(desktop.overlay().placeholders.size(), 1u);
    EXPECT_EQ(desktop.overlay().placeholders[0].adType, "NativeAD_M");
    EXPECT_EQ(desktop.overlay().placeholders[0].adSpot, "UIWinPanel");
    // Placeholders are closed by ad type, so the medium ad now showing does not match.
    EXPECT_FALSE(desktop.closePlaceholder("NativeAD_L"));
}

TEST_F(DesktopHostTest, ExitQuitsAndScreensShowNoticesThatExpire) {
    DesktopHost& desktop = start();
    PlatformSetting::MoreGame();
    PlatformSetting::AboutInfo();
    EXPECT_EQ(desktop.overlay().notices.size(), 2u);
    // Both notices appear at the call itself and must be gone 2.1 seconds later.
    runSeconds(2.1);
    EXPECT_TRUE(desktop.overlay().notices.empty());

    // Checked before the call, so that the flag seen afterwards is known to come from ExitGame.
    EXPECT_FALSE(engine::Runtime::get().quitRequested());
    PlatformSetting::ExitGame();
    EXPECT_TRUE(engine::Runtime::get().quitRequested());
}

TEST_F(DesktopHostTest, ToastShowsOnTheNextFrameWhenAllowed) {
    DesktopHostSettings flags;
    flags.showToasts = true;
    DesktopHost& desktop = start(flags);
    ADInterface::ShowToast("提示已用完");
    // Unlike the notices of MoreGame and AboutInfo, a toast is not in the overlay straight after
    // the call; it takes the next frame to get there.
    EXPECT_TRUE(desktop.overlay().notices.empty());
    step();
    ASSERT_EQ(desktop.overlay().notices.size(), 1u);
    EXPECT_EQ(desktop.overlay().notices[0].text, "提示已用完");
}

TEST_F(DesktopHostTest, AnalyticsCallsAreAppendedAsJsonLines) {
    start();
    AdManager::Instance()->ShowAD(ADSpot::RestartLevel, nullptr, false);
    CollectInfoEvent::PayEvent(6.5f, 60.0f, 2);

    // Read while the host is still running, so a line must have reached the file by the time its
    // call returns. ShowAD accounts for the first two lines and PayEvent for the third.
    std::ifstream in(dataFolder() + "/analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["method"], "SendEvent");
    EXPECT_EQ(lines[0]["arguments"], nlohmann::json::array({"ADEvent", "adSpot_adType-RestartLevel_InsertAD"}));
    EXPECT_EQ(lines[1]["method"], "gameEvent");
    // 6.5 and 60 are exact as floats, so they can be compared after the trip through JSON without
    // a tolerance.
    EXPECT_EQ(lines[2]["arguments"], nlohmann::json::array({6.5, 60.0, 2}));
    EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
}

// A last piece without a newline is returned as a line too, so a torn write at the end of the file
// shows up as an extra entry. Binary mode keeps the bytes as they were written.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A full disk: the event is lost, but said so, and the file keeps only whole lines.
TEST_F(DesktopHostTest, AnAnalyticsLineThatCannotBeWrittenIsReportedAndNotTorn) {
    start();
    const std::string file = dataFolder() + "/" + DesktopAnalytics::FileName;
    CollectInfoEvent::PayEvent(1.0f, 10.0f, 1);
    const auto before = linesOf(file);
    ASSERT_EQ(before.size(), 1u);
    {
        // Leaves room for 20 bytes, less than the time stamp of an event needs. A write can
        // therefore begin but not finish, and its partial bytes must not stay in the file. The
        // limit ends with this block.
        FileSizeLimit diskFull(std::filesystem::file_size(file) + 20);
        CollectInfoEvent::PayEvent(2.0f, 20.0f, 2);
        CollectInfoEvent::PayEvent(3.0f, 30.0f, 3);
    }
    EXPECT_EQ(linesOf(file), before);
    size_t errors = 0;
    for (const auto& entry : log.entries()) {
        // The comparison adds 1 for an entry that is an error with exactly this text. Two events
        // fail in a row, but the report is made once.
        errors += entry.level == engine::LogLevel::Error &&
                  entry.text == "DesktopAnalytics: could not append to " + file +
                                    " (File too large); events are lost until it can";
    }
    EXPECT_EQ(errors, 1u) << "once for the failures in a row";

    CollectInfoEvent::PayEvent(4.0f, 40.0f, 4);
    const auto after = linesOf(file);
    // The first event and the fourth: writing resumes by itself once there is room, and the two
    // lost events are not written later.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(after[1])["arguments"], nlohmann::json::array({4.0, 40.0, 4}));
}

TEST_F(DesktopHostTest, AFullAnalyticsFileMovesAsideAndTheNewestLinesStay) {
    start();
    const std::string file = dataFolder() + "/" + DesktopAnalytics::FileName;
    // Ten bytes short of the limit, so one more event line cannot fit. The file is filled after
    // start, which means the host has to go by its size at the time of the append.
    const std::string older(DesktopAnalytics::SizeLimit - 10, 'x');
    { std::ofstream(file, std::ios::binary) << older; }
    CollectInfoEvent::PayEvent(6.5f, 60.0f, 2);
    // The old content moves as a whole to the ".1" file, and the event that did not fit becomes
    // the first line of a fresh one.
    EXPECT_EQ(linesOf(file + ".1"), (std::vector<std::string>{older}));
    const auto lines = linesOf(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["arguments"], nlohmann::json::array({6.5, 60.0, 2}));
}

// A clock set before 1970 once gave "1970-01-01T00:00:00.-468Z".
TEST(DesktopAnalyticsTest, TimeStampsAreUtcWithMillisecondsBeforeAndAfter1970) {
    using std::chrono::milliseconds;
    const struct {
        long long millis;  // since 1970-01-01T00:00:00Z
        const char* stamp;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1'500, "1970-01-01T00:00:01.500Z"},
        {-468, "1969-12-31T23:59:59.532Z"},
        {-1'000, "1969-12-31T23:59:59.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {-86'400'000LL * 366 - 250, "1968-12-30T23:59:59.750Z"},
        {1'772'366'405'250LL, "2026-03-01T12:00:05.250Z"},
    };
    // Times before 1970 must round down to the whole second, not towards zero: -468 ms is second
    // -1 plus 532 ms, hence 23:59:59.532. The row of 366 days less 250 ms goes back over the 365
    // days of 1969 and one day more, into December 1968.
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopAnalytics::timeStamp(std::chrono::system_clock::time_point(milliseconds(c.millis))), c.stamp)
            << c.millis << " ms";
    }
}

// Names match in either case and a number is taken as it is. An unknown name gives no value
// instead of a default channel, which lets the caller report it.
TEST_F(DesktopHostTest, ChannelsParseByNameOrNumber) {
    EXPECT_EQ(DesktopHostSettings::parseChannel("XIAOMI"), 4);
    EXPECT_EQ(DesktopHostSettings::parseChannel("oppo"), 2);
    EXPECT_EQ(DesktopHostSettings::parseChannel("9"), 9);
    EXPECT_EQ(DesktopHostSettings::parseChannel("huawei"), std::nullopt);
    EXPECT_EQ(DesktopHostSettings::parseChannel(""), std::nullopt);
}

}  // namespace
