/*
 * Drives PlatformSetting the way the host does, by pushing a method name and a text, and checks
 * the log lines and the BuildSetting fields that result. Good texts change a setting and write one
 * line; bad texts change nothing and add an error entry. Further tests call the object directly,
 * where a bad text throws instead, and follow a change on to listeners, to the ad layer and to the
 * host's own screens. SetUp must have run Init before a message is pushed.
 */
#include "game/ads/PlatformSetting.h"

#include <gtest/gtest.h>

#include "game/framework/ConfigValueError.h"
#include "tests/game/ads/AdTestFixture.h"

namespace {

class PlatformSettingTest : public AdTestFixture {
protected:
    // The settings object is initialised after the base has installed the host, and the log is
    // then emptied so that start-up lines do not count in a test.
    void SetUp() override {
        AdTestFixture::SetUp();
        settings = PlatformSetting::Instance();
        settings->Init();
        log.clear();
    }

    // The lines one host message writes.
    std::vector<std::string> push(const std::string& method, const std::string& text) {
        // Clearing first means the result holds the lines of this one message; anything logged
        // earlier is gone, so read it before calling push.
        log.clear();
        host->pushSetting(method, text);
        return log.texts();
    }

    PlatformSetting* settings = nullptr;
};

struct MessageCase {
    const char* method;
    const char* text;
    const char* line;
    // Looks at the settings after the message. For messages without a field of their own here, it
    // checks that adEnable and showCompanyInfo kept their start values.
    std::function<bool(const BuildSetting&)> applied;
    friend void PrintTo(const MessageCase& c, std::ostream* os) {
        *os << c.method << "(" << ::testing::PrintToString(std::string(c.text)) << ")";
    }
};

class PlatformSettingMessageTest : public PlatformSettingTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(PlatformSettingMessageTest, LogsItsLineAndSetsTheSetting) {
    const MessageCase& c = GetParam();
    EXPECT_EQ(push(c.method, c.text), (std::vector<std::string>{c.line}));
    EXPECT_TRUE(c.applied(*BuildSetting::Instance()));
}

// Boolean texts are accepted with surrounding spaces and in any letter case. The lines differ in
// what they show: "  FALSE " is logged as the parsed value False, while " tRUE" and " 7 " are
// echoed exactly as received. Channel 4 is XIAOMI, and 7 is kept although it has no member.
INSTANTIATE_TEST_SUITE_P(
    Messages, PlatformSettingMessageTest,
    ::testing::Values(MessageCase{"SetAllAdsEnable", "  FALSE ", "SetAllAdsEnable: False",
                                  [](const BuildSetting& s) { return !s.adEnable; }},
                      MessageCase{"SetAdsDefaultEnable", "true", "SetAdsDefaultEnable: True",
                                  [](const BuildSetting& s) { return s.adDefaultEnable; }},
                      MessageCase{"SetIsShowMoreGame", "True", "SetIsShowMoreGame:True",
                                  [](const BuildSetting& s) { return s.showMoreGame; }},
                      MessageCase{"IsShowCompanyInfo", " tRUE", "IsShowCompanyInfo: tRUE",
                                  [](const BuildSetting& s) { return s.showCompanyInfo; }},
                      MessageCase{"IsShowVeltoToast", "True", "isVeltoShowToast:True",
                                  [](const BuildSetting& s) { return s.isVeltoShowToast; }},
                      MessageCase{"SetAdChannel", "4", "SetAdChannel:4",
                                  [](const BuildSetting& s) { return s.adChannel == AdChannelsType::XIAOMI; }},
                      MessageCase{"SetAdChannel", " 7 ", "SetAdChannel: 7 ",
                                  [](const BuildSetting& s) { return int(s.adChannel) == 7; }},
                      MessageCase{"SetExchangeCodeState", "TRUE", "ExchangeCodeState: True",
                                  [](const BuildSetting& s) { return s.adEnable && !s.showCompanyInfo; }},
                      MessageCase{"SetCompanyInfoState", "false", "SetCompanyInfoState: False",
                                  [](const BuildSetting& s) { return s.adEnable && !s.showCompanyInfo; }}));

struct BadTextCase {
    const char* method;
    const char* text;
    // What was logged before the parse (the log-then-parse messages), if anything.
    std::vector<std::string> linesBeforeTheError;
    friend void PrintTo(const BadTextCase& c, std::ostream* os) {
        *os << c.method << "(" << ::testing::PrintToString(std::string(c.text)) << ")";
    }
};

class PlatformSettingBadTextTest : public PlatformSettingTest, public ::testing::WithParamInterface<BadTextCase> {};

TEST_P(PlatformSettingBadTextTest, ChangesNothingAndLogsTheError) {
    const BadTextCase& c = GetParam();
    std::vector<std::string> lines = push(c.method, c.text);
    // One entry more than the echoed lines, namely the error. The assertion stops the test on a
    // mismatch, so pop_back never runs on an empty list. The error's wording is left open; its
    // level is checked below.
    ASSERT_EQ(lines.size(), c.linesBeforeTheError.size() + 1);
    lines.pop_back();
    EXPECT_EQ(lines, c.linesBeforeTheError);
    EXPECT_EQ(log.entries().back().level, engine::LogLevel::Error);

    // These are the start values, so any field the bad text had touched would show up here.
    const BuildSetting& s = *BuildSetting::Instance();
    EXPECT_TRUE(s.adEnable);
    EXPECT_FALSE(s.adDefaultEnable || s.showMoreGame || s.showCompanyInfo || s.isVeltoShowToast);
    EXPECT_EQ(s.adChannel, AdChannelsType::VIVO);
}

// Near misses matter most: "1" is no boolean, "tru" and "Truee" are not matched by prefix, "4.0"
// is no whole number, and 2147483648 is one above the largest 32-bit int, 2147483647.
INSTANTIATE_TEST_SUITE_P(BadTexts, PlatformSettingBadTextTest,
                         ::testing::Values(BadTextCase{"SetAllAdsEnable", "yes", {}},
                                           BadTextCase{"SetAdsDefaultEnable", "", {}},
                                           BadTextCase{"SetIsShowMoreGame", "1", {"SetIsShowMoreGame:1"}},
                                           BadTextCase{"IsShowCompanyInfo", "tru", {"IsShowCompanyInfo:tru"}},
                                           BadTextCase{"IsShowVeltoToast", "no", {"isVeltoShowToast:no"}},
                                           BadTextCase{"SetAdChannel", "XIAOMI", {"SetAdChannel:XIAOMI"}},
                                           BadTextCase{"SetAdChannel", "4.0", {"SetAdChannel:4.0"}},
                                           BadTextCase{"SetAdChannel", "2147483648", {"SetAdChannel:2147483648"}},
                                           BadTextCase{"SetExchangeCodeState", "maybe", {}},
                                           BadTextCase{"SetCompanyInfoState", "Truee", {}}));

// The exception reaches a direct caller, whereas the same kind of text pushed by the host ends as
// a log entry. A sign is allowed in channel numbers: "+2" gives OPPO, and "-3" is stored as it is.
TEST_F(PlatformSettingTest, CalledDirectlyABadTextRaises) {
    EXPECT_THROW(settings->SetAllAdsEnable("on"), ConfigValueError);
    EXPECT_THROW(settings->SetAdChannel(""), ConfigValueError);
    settings->SetAdChannel("+2");
    EXPECT_EQ(BuildSetting::Instance()->adChannel, AdChannelsType::OPPO);
    settings->SetAdChannel("-3");
    EXPECT_EQ(int(BuildSetting::Instance()->adChannel), -3);
}

TEST_F(PlatformSettingTest, CompanyInfoAndMoreGameNotifyTheListenersInOrder) {
    std::vector<std::string> calls;
    BuildSetting::Instance()->AddEventChange(&calls, [&] { calls.push_back("first"); });
    int other = 0;
    BuildSetting::Instance()->AddEventChange(&other, [&] { calls.push_back("second"); });
    push("IsShowCompanyInfo", "true");
    push("SetIsShowMoreGame", "false");
    push("SetAllAdsEnable", "false");
    // Two notifying messages times two listeners make four entries, in the order of registration.
    // SetIsShowMoreGame counts although false was already the value, and SetAllAdsEnable adds
    // nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));

    BuildSetting::Instance()->RemoveEventChange(&calls);
    push("IsShowCompanyInfo", "false");
    EXPECT_EQ(calls.back(), "second");
    // Four entries from before plus one from the listener that is left.
    EXPECT_EQ(calls.size(), 5u);
}

// The ads are initialised while the channel is still VIVO, so the rule has to follow the later
// change. The second ShowAd comes straight after the first and is refused with 0 of 30 seconds
// passed; clearing the log in between ties the line to that second call.
TEST_F(PlatformSettingTest, ChannelChangeTurnsOnTheXiaomiRule) {
    ADInterface* ads = initAds();
    push("SetAdChannel", "4");
    ads->ShowAd(ADType::SceneVideoAD, ADSpot::RestartLevel, "");
    log.clear();
    ads->ShowAd(ADType::SceneVideoAD, ADSpot::RestartLevel, "");
    EXPECT_TRUE(log.contains("<color=red>展示失败 SceneVideoAD  未达30秒 0/30</color>"));
}

// A second Init empties the company name and turns the about flag off but keeps the channel id, so
// an id set before Init is not lost.
TEST_F(PlatformSettingTest, InitNamesTheObjectAndResetsAllButTheChannelId) {
    settings->SetChannelID("vivo-store");
    settings->SetCompanyName("某公司");
    settings->SetShowAboutInfo(true);
    settings->Init();
    EXPECT_EQ(settings->gameObject()->name(), "PlatformSetting");
    EXPECT_EQ(settings->ChannelID(), "vivo-store");
    EXPECT_EQ(settings->CompanyName(), "");
    EXPECT_FALSE(settings->ShowAboutInfo());
}

// The current activity is asked for before each call instead of being kept, which is why its line
// appears three times.
TEST_F(PlatformSettingTest, HostScreensGoToAFreshActivityHandleEachTime) {
    PlatformSetting::ExitGame();
    PlatformSetting::MoreGame();
    PlatformSetting::AboutInfo();
    EXPECT_EQ(host->callTexts(), (std::vector<std::string>{
                                     "com.cinch.player.GamePlayer::currentActivity",
                                     "com.cinch.player.GameActivity.OnExitGame()",
                                     "com.cinch.player.GamePlayer::currentActivity",
                                     "com.cinch.player.GameActivity.MoreGame()",
                                     "com.cinch.player.GamePlayer::currentActivity",
                                     "com.cinch.player.GameActivity.OnAboutInfo()",
                                 }));
    // A failing host call is not swallowed here: the error passes through to whoever called
    // ExitGame.
    host->failCall(TestHost::ActivityClassName, "OnExitGame");
    EXPECT_THROW(PlatformSetting::ExitGame(), engine::HostError);
}

}  // namespace
