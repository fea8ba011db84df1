#include "game/analytics/SendEventService.h"

#include "game/data/PlayerData.h"

void SendEventService::TriggerEvent(EventType type, const EventHelperData& data) {
    std::vector<std::string> params;
    switch (type) {
        case EventType::LevelStartOnce:
        case EventType::LevelStart:
        case EventType::LevelFail:
        case EventType::LevelSuccess: params = {"LevelID", data.val1}; break;
        case EventType::ADSkipCurLevelShow:
        case EventType::ADSkipCurLevelClick:
        case EventType::ADSkipCurLevelFinish:
        case EventType::ADSkipLevelWhenFailClick:
        case EventType::ADSkipLevelWhenFailFinish:
        case EventType::ADTipsShow:
        case EventType::ADTipsClick:
        case EventType::ADTipsFinish: params = {"Frequency", data.val1, "LevelID", data.val2}; break;
        case EventType::FirstPlayGameAndStart:
        case EventType::FirstPlayGameAndLoadHomePanel:
        case EventType::FirstPlayGameAndLoadWinPanel:
        case EventType::FirstPlayGameAndLoadFailPanel:
        case EventType::FirstPlayGameAndLoadShopPanel: break;
        case EventType::ADEvent: params = {data.val1, data.val2}; break;
        case EventType::Time: TimeEvent(EventType::Time); return;
        default: return;
    }
    SendEvent(type, params);
}

void SendEventService::SendEvent(EventType type, const std::vector<std::string>& event_params) {
    CollectInfoEvent::SendEvent(type, event_params);
    CollectInfoEvent::GameEvent(type, event_params);
}

void SendEventService::SendEvent(const std::string& type, const std::vector<std::string>& event_params) {
    CollectInfoEvent::GameEvent(type, event_params);
}

void SendEventService::TimeEvent(EventType type) {
    PlayerData* player = PlayerData::Instance();
    const int seconds = player->TotalTime();
    const std::string name = CollectInfoEvent::ToString(type);

    std::vector<std::string> milestones;
    if (seconds == 10 || seconds == 30) milestones.push_back(name + std::to_string(seconds) + "s");
    const int minutes = seconds / 60;
    // At 1800 to 1859 seconds minutes is 30, which gives "Time30m"; at 3725 seconds it is 62 and
    // gives no minute name, but the hour below gives "Time1h".
    if ((minutes >= 1 && minutes <= 15) || (seconds >= 1800 && seconds < 1860)) {
        milestones.push_back(name + std::to_string(minutes) + "m");
    }
    const int hours = seconds / 3600;
    if ((hours >= 1 && hours <= 3) || (seconds >= 21600 && seconds < 25200)) {
        milestones.push_back(name + std::to_string(hours) + "h");
    }

    auto& sent = player->playerData.TimeEventDict;
    for (const std::string& milestone : milestones) {
        if (sent.contains(milestone)) continue;
        // A string name selects the overload that uses the game format alone. The name is recorded
        // next, so later calls within the same minute or hour skip it.
        SendEvent(milestone, {});
        sent.emplace(milestone, milestone);
    }
}
