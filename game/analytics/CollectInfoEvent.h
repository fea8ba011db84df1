#pragma once
// The only way analytics leave the game: event names and name/value lists
// turned into the two texts the host's analytics class "com.lumerix.UMEvent"
// expects, and handed to it through the host bridge. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/HostClass.h"
#include "engine/platform/HostObject.h"
#include "game/analytics/GiftEventType.h"

class CollectInfoEvent {
public:
    static constexpr const char* HostClassName = "com.lumerix.UMEvent";

    // The names travel on the wire, so names and numbers are fixed.
    enum class EventType : int32_t {
        HardwarInfo = 0,
        PlayerFirstStartGame = 1,
        RequestPermissionsFail = 2,
        FirstPlayGameAndStart = 3,
        FirstPlayGameAndLoadHomePanel = 4,
        FirstPlayGameAndLoadWinPanel = 5,
        FirstPlayGameAndLoadFailPanel = 6,
        FirstPlayGameAndLoadShopPanel = 7,
        FirstPlayGameAndLoadRewardPanel = 8,
        LevelStartOnce = 9,
        LevelStart = 10,
        LevelFail = 11,
        LevelSuccess = 12,
        ADSkipCurLevelShow = 13,
        ADSkipCurLevelClick = 14,
        ADSkipCurLevelFinish = 15,
        ADSkipLevelWhenFailClick = 16,
        ADSkipLevelWhenFailFinish = 17,
        ADTipsShow = 18,
        ADTipsClick = 19,
        ADTipsFinish = 20,
        Time = 21,
        ADEvent = 22,
    };

    CollectInfoEvent() = delete;

    // The member name, or the value in decimal.
    static std::string ToString(EventType eventType);

    // "SendEvent" with the event format (name-value|name-value). Failures
    // (an odd list, the host class or a call failing) are logged and end the call.
    static void SendEvent(EventType eventType, const std::vector<std::string>& event_params);
    static void SendEvent(const std::string& eventName, const std::vector<std::string>& event_params);
    // "gameEvent" with the game-event name (A_/B_, the event, "_", GetExtroString)
    // and the game format (name.value_name.value). Failures as SendEvent.
    static void GameEvent(EventType eventType, const std::vector<std::string>& event_params);
    static void GameEvent(const std::string& eventName, const std::vector<std::string>& event_params);

    // Overall level, ".", minutes of play, ".0" (3.12.0).
    static std::string GetExtroString();

    // The two parameter texts; a list of odd length raises ConfigValueError.
    static std::string EventFormat(const std::vector<std::string>& event_params);
    static std::string GameFormat(const std::vector<std::string>& event_params);

    // Reports ready for use that the game does not make today.
    static void StartLevel(int level);
    static void FailLevel(int level);
    static void FinishLevel(int level);
    static void PayEvent(float price, float coin, int source);
    static void PayEvent(float money, const std::string& item, int number, float price, int source);
    static void PageStart(const std::string& pageName);
    static void PageEnd(const std::string& pageName);
    static void SendEventWithCount(EventType eventType, const std::string& count,
                                   const std::vector<std::string>& event_params);
    static void SendGiftEvent(EventType eventType, GiftEventType type, const std::vector<std::string>& event_params);
    static void SendHardwareInfo();
    static void Init() {}

    // Forgets the cached host handles (tests install a fresh host each time;
    // the game keeps them for the life of the process).
    static void ResetHostHandles();

    static inline bool Is_Umeng_Event = true;

private:
    static void EnsureHandles();
    static void EnsureHandlesOnce();
    // Makes sure of the handles, then calls `method` on the instance if the host gave one.
    template <class... Args>
    static void CallIfPresent(const std::string& method, const Args&... args) {
        EnsureHandlesOnce();
        if (const engine::HostObject& ajo = hostHandles().ajo) ajo.call(method, args...);
    }

    // Cached for the life of the game state.
    struct HostHandles {
        engine::HostClass ajc;
        engine::HostObject ajo;
    };
    static HostHandles& hostHandles();
};
