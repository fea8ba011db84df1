/*
 * Checks the analytics reports from the parameter list to the call that reaches the recording
 * host. Lists are read as name and value in turn and joined in one of two text forms, one for
 * SendEvent and one for GameEvent. The host's event object is fetched through getInstance before a
 * report is sent, and the tests cover a missing class, a null object and a failing call. Level,
 * payment and page reports pass their arguments directly instead of as a joined text.
 */
#include "game/analytics/CollectInfoEvent.h"

#include <gtest/gtest.h>

#include "tests/game/ads/AdTestFixture.h"

namespace {

using EventType = CollectInfoEvent::EventType;

class CollectInfoEventTest : public AdTestFixture {};

// One parameter list with the text expected from each of the two formats.
struct FormatCase {
    std::vector<std::string> params;
    const char* eventFormat;
    const char* gameFormat;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.params); }
};

class CollectInfoFormatTest : public CollectInfoEventTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CollectInfoFormatTest, BuildsBothParameterTexts) {
    EXPECT_EQ(CollectInfoEvent::EventFormat(GetParam().params), GetParam().eventFormat);
    EXPECT_EQ(CollectInfoEvent::GameFormat(GetParam().params), GetParam().gameFormat);
}

// Entries are paired by position, and empty strings keep their place: a, "", "", b, c, d gives the
// pairs (a, ""), ("", b) and (c, d), so the event form is "a-|-b|c-d" and the game form
// "a._.b_c.d".
INSTANTIATE_TEST_SUITE_P(
    Formats, CollectInfoFormatTest,
    ::testing::Values(FormatCase{{}, "", ""},
                      FormatCase{{"LevelID", "CarOutSide3"}, "LevelID-CarOutSide3", "LevelID.CarOutSide3"},
                      FormatCase{{"Frequency", "3", "LevelID", "CarInSide4"},
                                 "Frequency-3|LevelID-CarInSide4",
                                 "Frequency.3_LevelID.CarInSide4"},
                      FormatCase{{"a", "", "", "b", "c", "d"}, "a-|-b|c-d", "a._.b_c.d"}));

TEST_F(CollectInfoEventTest, SendEventCallsTheHostWithTheEventFormat) {
    CollectInfoEvent::SendEvent(EventType::LevelFail, {"LevelID", "CarOutSide3"});
    EXPECT_EQ(host->callTexts(), (std::vector<std::string>{
                                     "com.lumerix.UMEvent::getInstance()",
                                     "com.lumerix.UMEvent.SendEvent(LevelFail,LevelID-CarOutSide3)",
                                 }));
}

// The event name is the group, the event and a text of level, whole minutes and 0. Level 3 with 12
// * 60 + 59 = 779 seconds gives 3.12.0, as the last 59 seconds are cut off, not rounded up.
// SetIsA(false) turns the prefix from A to B.
TEST_F(CollectInfoEventTest, GameEventNamesTheGroupLevelAndMinutes) {
    PlayerData::Instance()->SetCurLevel(5);
    CollectInfoEvent::GameEvent(EventType::LevelFail, {"LevelID", "CarOutSide3"});
    PlayerData::Instance()->SetCurLevel(3);
    PlayerData::Instance()->SetTotalTime(12 * 60 + 59);
    PlayerData::Instance()->SetIsA(false);
    CollectInfoEvent::GameEvent(EventType::LevelStart, {});
    EXPECT_EQ(analyticsCalls(), (std::vector<std::string>{
                                    "gameEvent(A_LevelFail_5.0.0,LevelID.CarOutSide3)",
                                    "gameEvent(B_LevelStart_3.12.0,)",
                                }));
    EXPECT_EQ(CollectInfoEvent::GetExtroString(), "3.12.0");
}

// A complete pair does not save the list: with three entries LevelID has its value, but Frequency
// is left over, so nothing at all is sent. The line names the leftover entry.
TEST_F(CollectInfoEventTest, OddListSendsNothingAndLogsOneLine) {
    CollectInfoEvent::SendEvent(EventType::LevelFail, {"LevelID", "CarOutSide3", "Frequency"});
    CollectInfoEvent::GameEvent(EventType::LevelFail, {"LevelID"});
    EXPECT_TRUE(analyticsCalls().empty());
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"analytics parameter Frequency has no value",
                                                     "analytics parameter LevelID has no value"}));
}

TEST_F(CollectInfoEventTest, MissingHostClassIsLoggedAndRetriedNextTime) {
    host->removeClass("com.lumerix.UMEvent");
    CollectInfoEvent::SendEvent(EventType::LevelStart, {});
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "host class com.lumerix.UMEvent is unknown"));

    // A new host that has the class again takes over. The event now arrives, which shows that the
    // earlier failed lookup was not remembered; the first event is not sent later.
    TestHost::uninstall();
    host = TestHost::install();
    CollectInfoEvent::SendEvent(EventType::LevelStart, {});
    EXPECT_EQ(analyticsCalls(), (std::vector<std::string>{"SendEvent(LevelStart,)"}));
}

TEST_F(CollectInfoEventTest, NullInstanceSkipsTheCallSilentlyAndIsAskedForAgain) {
    host->returnNullInstance("com.lumerix.UMEvent");
    CollectInfoEvent::SendEvent(EventType::LevelStart, {});
    CollectInfoEvent::GameEvent(EventType::LevelStart, {});
    EXPECT_TRUE(log.texts().empty());
    // Two reports, two requests: a null object is not kept, so each report asks again.
    EXPECT_EQ(host->callTexts(),
              (std::vector<std::string>{"com.lumerix.UMEvent::getInstance()", "com.lumerix.UMEvent::getInstance()"}));
}

TEST_F(CollectInfoEventTest, SwitchOffStopsOnlyTheSendEventPath) {
    // The flag is static and outlives this test, so it is set back before the checks.
    CollectInfoEvent::Is_Umeng_Event = false;
    CollectInfoEvent::SendEvent(EventType::LevelStart, {});
    CollectInfoEvent::GameEvent(EventType::LevelStart, {});
    CollectInfoEvent::Is_Umeng_Event = true;
    EXPECT_EQ(analyticsCalls(), (std::vector<std::string>{"gameEvent(A_LevelStart_1.0.0,)"}));
}

// The failure stays inside GameEvent: the caller sees no exception, and the entry has level Info,
// so a check that looks for Error entries would not notice it.
TEST_F(CollectInfoEventTest, HostFailureIsLoggedAsAnOrdinaryLine) {
    host->failCall("com.lumerix.UMEvent", "gameEvent", "sdk down");
    CollectInfoEvent::GameEvent(EventType::LevelStart, {});
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.entries()[0].text, "host call com.lumerix.UMEvent.gameEvent failed: sdk down");
}

TEST_F(CollectInfoEventTest, LevelAndPaymentReportsLogFirstAndPassTypedArguments) {
    CollectInfoEvent::StartLevel(4);
    CollectInfoEvent::FailLevel(5);
    CollectInfoEvent::FinishLevel(6);
    CollectInfoEvent::PayEvent(6.5f, 60.0f, 2);
    CollectInfoEvent::PayEvent(12.0f, "金币", 3, 4.25f, 1);
    CollectInfoEvent::PageStart("Home");
    CollectInfoEvent::PageEnd("Home");
    EXPECT_EQ(analyticsCalls(),
              (std::vector<std::string>{"StartLevel(4)", "FailLevel(5)", "FinishLevel(6)", "PayEvent(6.5,60,2)",
                                        "PayEvent(12,金币,3,4.25,1)", "pageStart(Home)", "pageEnd(Home)"}));
    // Kinds are checked because the call text cannot show them: 60.0f is printed as 60, just like
    // an int. The index counts recorded calls, so adding a report ahead of the payments shifts it.
    const auto payment = host->calls()[4].args;
    EXPECT_EQ(payment[0].kind(), engine::HostValue::Kind::Float);
    EXPECT_EQ(payment[2].kind(), engine::HostValue::Kind::Int);
    // Five lines for seven reports, since PageStart and PageEnd write none.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"开始关卡：4", "失败关卡：5", "完成关卡：6", "PayEvent：6.5",
                                                     "PayEvent：12 金币 3 4.25 1"}));
}

// Both host calls fail, but FailLevel leaves just the line it writes beforehand, so the log alone
// cannot tell that its report was lost.
TEST_F(CollectInfoEventTest, OnlyStartLevelReportsItsFailure) {
    host->failCall("com.lumerix.UMEvent", "StartLevel");
    host->failCall("com.lumerix.UMEvent", "FailLevel");
    CollectInfoEvent::StartLevel(1);
    CollectInfoEvent::FailLevel(1);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"开始关卡：1", "Send Start Level Info Fail", "失败关卡：1"}));
}

// The gift event puts a State pair and the name Level in front of the caller's list, so the caller
// passes just the level. The counted event appends the count to the event name, LevelStart3, and
// leaves the parameters alone.
TEST_F(CollectInfoEventTest, GiftAndCountedEventsBuildTheirLists) {
    CollectInfoEvent::SendGiftEvent(EventType::ADEvent, GiftEventType::Pay, {"CarInSide2"});
    CollectInfoEvent::SendEventWithCount(EventType::LevelStart, "3", {"LevelID", "CarInSide2"});
    EXPECT_EQ(analyticsCalls(), (std::vector<std::string>{
                                    "SendEvent(ADEvent,State-付费次数(计费成功)|Level-CarInSide2)",
                                    "SendEvent(LevelStart3,LevelID-CarInSide2)",
                                }));

    // Without a state text the list loses its pairing and is refused.
    host->clearCalls();
    // 9 has no state text, which leaves State, Level, CarInSide2: three entries, so the last one
    // has no partner.
    CollectInfoEvent::SendGiftEvent(EventType::ADEvent, GiftEventType(9), {"CarInSide2"});
    EXPECT_TRUE(analyticsCalls().empty());
    EXPECT_TRUE(log.contains("analytics parameter CarInSide2 has no value"));
}

// The whole device description travels as the single value of info, line breaks included. Its
// values depend on the machine running the test, so just the fixed labels between them are
// compared.
TEST_F(CollectInfoEventTest, HardwareReportCarriesTheDeviceText) {
    CollectInfoEvent::SendHardwareInfo();
    ASSERT_EQ(analyticsCalls().size(), 1u);
    const std::string text = analyticsCalls()[0];
    EXPECT_TRUE(text.starts_with("SendEvent(HardwarInfo,info-型号:")) << text;
    EXPECT_NE(text.find("\nCPU型号："), std::string::npos);
    EXPECT_NE(text.find("MB RAM内存)\n \n 显卡型号："), std::string::npos);
    EXPECT_NE(text.find("\n shaderLevel:"), std::string::npos);
}

// These names are the event texts the host receives, so renaming a member changes what is
// reported. A value without a member, such as 40, comes out as its number.
TEST_F(CollectInfoEventTest, EventNamesAreTheMemberNames) {
    EXPECT_EQ(CollectInfoEvent::ToString(EventType::HardwarInfo), "HardwarInfo");
    EXPECT_EQ(CollectInfoEvent::ToString(EventType::ADTipsFinish), "ADTipsFinish");
    EXPECT_EQ(CollectInfoEvent::ToString(EventType::ADEvent), "ADEvent");
    EXPECT_EQ(CollectInfoEvent::ToString(EventType(40)), "40");
}

}  // namespace
