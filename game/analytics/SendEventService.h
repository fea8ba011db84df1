#pragma once
// Turns what gameplay and the panels report (an EventType and up to two
// texts) into each event's parameter list for CollectInfoEvent, and sends the
// play-time milestones once per installation. Main thread only.
#include <string>
#include <vector>

#include "game/analytics/CollectInfoEvent.h"
#include "game/analytics/EventHelperData.h"
#include "game/framework/SingletonBase.h"

class SendEventService : public SingletonBase<SendEventService> {
public:
    using EventType = CollectInfoEvent::EventType;

    void TriggerEvent(EventType type, const EventHelperData& data);
    // Through both of the bridge's formats.
    void SendEvent(EventType type, const std::vector<std::string>& event_params);
    // Only through the bridge's game format.
    void SendEvent(const std::string& type, const std::vector<std::string>& event_params);
    // Sends each milestone of the player's total play time that the player
    // record has not seen yet, and remembers it there.
    void TimeEvent(EventType type);
};
