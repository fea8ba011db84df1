/*
 * Fires events at SendEventService and compares the analytics calls recorded by the host, as text
 * and in order. A list event that is sent goes out twice, first as SendEvent and then as
 * gameEvent, while play time milestones and events sent by name appear as gameEvent alone. The
 * milestone tests put the play time into PlayerData before they tick the service, because the tick
 * carries no time of its own. What has been sent is remembered in TimeEventDict of the same
 * record.
 */
#include "game/analytics/SendEventService.h"

#include <gtest/gtest.h>

#include "tests/game/ads/AdTestFixture.h"

namespace {

using EventType = CollectInfoEvent::EventType;

EventHelperData texts(std::string val1 = "", std::string val2 = "") {
    EventHelperData data;
    data.val1 = std::move(val1);
    data.val2 = std::move(val2);
    return data;
}

class SendEventServiceTest : public AdTestFixture {
protected:
    SendEventService& service() { return *SendEventService::Instance(); }

    // The milestones sent by one tick at `seconds` of play.
    std::vector<std::string> tickAt(int seconds) {
        // Drops the calls of earlier ticks, so a test can tick one record repeatedly and see each
        // tick alone.
        host->clearCalls();
        PlayerData::Instance()->SetTotalTime(seconds);
        service().TriggerEvent(EventType::Time, texts());
        std::vector<std::string> sent;
        for (const std::string& call : analyticsCalls()) {
            // EXPECT and not ASSERT: the fatal form returns without a value, which does not
            // compile in a function returning a vector.
            EXPECT_TRUE(call.starts_with("gameEvent(")) << call;
            sent.push_back(call);
        }
        return sent;
    }
};

TEST_F(SendEventServiceTest, LevelEventGoesOutOnceInEachFormat) {
    service().TriggerEvent(EventType::LevelFail, texts("CarOutSide3"));
    EXPECT_EQ(analyticsCalls(), (std::vector<std::string>{
                                    "SendEvent(LevelFail,LevelID-CarOutSide3)",
                                    "gameEvent(A_LevelFail_1.0.0,LevelID.CarOutSide3)",
                                }));
}

struct ListCase {
    EventType type;
    EventHelperData data;
    const char* sendEventText;  // nullptr: nothing is sent
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << CollectInfoEvent::ToString(c.type); }
};

class SendEventServiceListTest : public SendEventServiceTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(SendEventServiceListTest, BuildsTheEventsParameterList) {
    const ListCase& c = GetParam();
    service().TriggerEvent(c.type, c.data);
    const std::vector<std::string> calls = analyticsCalls();
    // Null and "" differ: null expects no call at all, while "" still expects both calls, the
    // first with nothing after its comma.
    if (!c.sendEventText) {
        EXPECT_TRUE(calls.empty());
        return;
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "SendEvent(" + CollectInfoEvent::ToString(c.type) + "," + c.sendEventText + ")");
}

// The part val1 and val2 play depends on the event. Level events carry the level in val1, the ad
// events with a frequency carry the count in val1 and the level in val2, and ADEvent makes val1
// the name and val2 the value. FirstPlayGameAndStart drops the text it is given.
INSTANTIATE_TEST_SUITE_P(
    Lists, SendEventServiceListTest,
    ::testing::Values(
        ListCase{EventType::LevelStartOnce, texts("CarInSide2"), "LevelID-CarInSide2"},
        ListCase{EventType::LevelStart, texts("CarInSide2"), "LevelID-CarInSide2"},
        ListCase{EventType::LevelSuccess, texts("CarOutSide7"), "LevelID-CarOutSide7"},
        ListCase{EventType::ADSkipCurLevelShow, texts("3", "CarOutSide7"), "Frequency-3|LevelID-CarOutSide7"},
        ListCase{EventType::ADSkipLevelWhenFailFinish, texts("1", "CarInSide1"), "Frequency-1|LevelID-CarInSide1"},
        ListCase{EventType::ADTipsFinish, texts("2", "CarInSide1"), "Frequency-2|LevelID-CarInSide1"},
        ListCase{EventType::FirstPlayGameAndStart, texts("ignored"), ""},
        ListCase{EventType::FirstPlayGameAndLoadShopPanel, texts(), ""},
        ListCase{EventType::ADEvent, texts("UseTip", "RewardVideoAD"), "UseTip-RewardVideoAD"},
        ListCase{EventType::HardwarInfo, texts("x"), nullptr},
        ListCase{EventType::PlayerFirstStartGame, texts("x"), nullptr},
        ListCase{EventType::RequestPermissionsFail, texts("x"), nullptr},
        ListCase{EventType::FirstPlayGameAndLoadRewardPanel, texts("x"), nullptr},
        ListCase{EventType(99), texts("x"), nullptr}));

TEST_F(SendEventServiceTest, NamedEventGoesOnlyThroughTheGameFormat) {
    service().SendEvent("Custom", {"a", "b"});
    EXPECT_EQ(analyticsCalls(), (std::vector<std::string>{"gameEvent(A_Custom_1.0.0,a.b)"}));
}

TEST_F(SendEventServiceTest, FirstMilestoneGoesOutOnlyAsAGameEvent) {
    EXPECT_EQ(tickAt(10), (std::vector<std::string>{"gameEvent(A_Time10s_1.0.0,)"}));
    EXPECT_EQ(PlayerData::Instance()->playerData.TimeEventDict.at("Time10s"), "Time10s");
}

TEST_F(SendEventServiceTest, EachMilestoneGoesOutAtItsFirstTickAndOnlyOnce) {
    std::map<int, std::string> expected = {
        {10, "Time10s"},   {30, "Time30s"},  {60, "Time1m"},   {120, "Time2m"},   {900, "Time15m"},
        {1800, "Time30m"}, {3600, "Time1h"}, {7200, "Time2h"}, {10800, "Time3h"}, {21600, "Time6h"},
    };
    std::map<int, std::string> sent;
    // Runs past seven hours (25200 seconds), so a milestone sent at a wrong second, sent again or
    // sent after Time6h shows up as a difference between the maps.
    for (int seconds = 0; seconds <= 25300; ++seconds) {
        PlayerData::Instance()->SetTotalTime(seconds);
        host->clearCalls();
        service().TimeEvent(EventType::Time);
        for (const std::string& call : analyticsCalls()) {
            const size_t begin = call.find("Time");
            // Cuts the name out of the call: A_Time1m_1.1.0 gives Time1m. Appending exposes two
            // milestones in one second, and a silent second adds no entry.
            sent[seconds] += call.substr(begin, call.find('_', begin) - begin);
        }
    }
    // Minutes 3 to 14 add twelve entries to the ten above, hence the 22 names in TimeEventDict.
    for (int minute = 3; minute <= 14; ++minute) expected[minute * 60] = "Time" + std::to_string(minute) + "m";
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(PlayerData::Instance()->playerData.TimeEventDict.size(), 22u);
}

// The middle number after the name is the whole minutes played: 30 seconds give 0, 21600 give 360.
// Milestones no tick landed on are not made up for: at 960 seconds nothing is sent, although the
// ticks jumped from 61 over Time2m to Time15m.
TEST_F(SendEventServiceTest, TicksBetweenAndAfterTheMilestonesSendNothing) {
    // One record ticking through these times in order.
    const std::vector<std::pair<int, std::vector<std::string>>> ticks = {
        {10, {"gameEvent(A_Time10s_1.0.0,)"}},
        {11, {}},
        {29, {}},
        {30, {"gameEvent(A_Time30s_1.0.0,)"}},
        {60, {"gameEvent(A_Time1m_1.1.0,)"}},
        {61, {}},
        {960, {}},
        {1799, {}},
        {1800, {"gameEvent(A_Time30m_1.30.0,)"}},
        {1860, {}},
        {3600, {"gameEvent(A_Time1h_1.60.0,)"}},
        {14400, {}},
        {21600, {"gameEvent(A_Time6h_1.360.0,)"}},
        {25200, {}},
    };
    for (const auto& [seconds, sent] : ticks) EXPECT_EQ(tickAt(seconds), sent) << seconds;
}

TEST_F(SendEventServiceTest, MilestoneAlreadyRememberedIsSkippedSilently) {
    PlayerData::Instance()->playerData.TimeEventDict["Time1m"] = "Time1m";
    EXPECT_TRUE(tickAt(75).empty());
    EXPECT_TRUE(log.texts().empty());
}

}  // namespace
