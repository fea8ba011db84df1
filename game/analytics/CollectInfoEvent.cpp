/*
 * Builds the analytics texts and hands them to one host object, whose class and instance handles
 * are cached in the game state. SendEvent and GameEvent format their list first, then make sure of
 * the handles, then call the host, and log whatever fails. The level, pay and page reports go
 * through CallIfPresent, which tries to connect only while no class handle is cached. Both routes
 * share the same handles, so a connection made by one serves the other. No failure of a report
 * reaches the game code that made it.
 */
#include "game/analytics/CollectInfoEvent.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/Storage.h"
#include "game/data/PlayerData.h"
#include "game/framework/ConfigValueError.h"
#include "game/framework/EnumText.h"
#include "game/framework/GameState.h"
#include "game/framework/NumberText.h"

namespace {

// Indexed by the value of EventType, so the order must match the enum exactly: 10 gives
// "LevelStart" and 22 gives "ADEvent". A name inserted in the middle would shift the ones after
// it.
constexpr std::array<std::string_view, 23> kEventNames = {
    "HardwarInfo",
    "PlayerFirstStartGame",
    "RequestPermissionsFail",
    "FirstPlayGameAndStart",
    "FirstPlayGameAndLoadHomePanel",
    "FirstPlayGameAndLoadWinPanel",
    "FirstPlayGameAndLoadFailPanel",
    "FirstPlayGameAndLoadShopPanel",
    "FirstPlayGameAndLoadRewardPanel",
    "LevelStartOnce",
    "LevelStart",
    "LevelFail",
    "LevelSuccess",
    "ADSkipCurLevelShow",
    "ADSkipCurLevelClick",
    "ADSkipCurLevelFinish",
    "ADSkipLevelWhenFailClick",
    "ADSkipLevelWhenFailFinish",
    "ADTipsShow",
    "ADTipsClick",
    "ADTipsFinish",
    "Time",
    "ADEvent",
};

// The list alternates names and values: {"a", "1", "b", "2"} with "-" and "|" gives "a-1|b-2". An
// empty list gives an empty text.
std::string joinPairs(const std::vector<std::string>& params, const char* inPair, const char* betweenPairs) {
    // Refusing odd lists keeps params[i + 1] below within the list. An odd list has at least one
    // element, so back() is valid here.
    if (params.size() % 2 != 0) {
        throw ConfigValueError("analytics parameter " + params.back() + " has no value");
    }
    std::string text;
    for (size_t i = 0; i < params.size(); i += 2) {
        if (i > 0) text += betweenPairs;
        text += params[i];
        text += inPair;
        text += params[i + 1];
    }
    return text;
}

// The failures of the reports that log nothing are swallowed on purpose: they
// are best-effort and no caller can act on them.
template <class Body>
void silently(Body body) {
    try {
        body();
    } catch (const std::exception&) {
    }
}

}  // namespace

std::string CollectInfoEvent::ToString(EventType eventType) { return EnumText::name(kEventNames, int32_t(eventType)); }

std::string CollectInfoEvent::EventFormat(const std::vector<std::string>& event_params) {
    return joinPairs(event_params, "-", "|");
}

std::string CollectInfoEvent::GameFormat(const std::vector<std::string>& event_params) {
    return joinPairs(event_params, ".", "_");
}

CollectInfoEvent::HostHandles& CollectInfoEvent::hostHandles() { return gameState<HostHandles>(); }

void CollectInfoEvent::EnsureHandles() {
    HostHandles& h = hostHandles();
    // The handles are tested one by one, so when the class was found but gave no instance, the
    // next event asks for the instance again.
    if (!h.ajc) h.ajc = engine::HostClass(HostClassName);
    if (!h.ajo) h.ajo = h.ajc.callStatic<engine::HostObject>("getInstance");
}

void CollectInfoEvent::EnsureHandlesOnce() {
    HostHandles& h = hostHandles();
    if (h.ajc) return;
    // The class is stored before the instance is requested. If getInstance fails, later calls
    // return at the test above and CallIfPresent finds no instance and does nothing, until
    // EnsureHandles obtains one for an event.
    h.ajc = engine::HostClass(HostClassName);
    h.ajo = h.ajc.callStatic<engine::HostObject>("getInstance");
}

// Drops both handles together, so an instance never outlives the class handle it came from.
void CollectInfoEvent::ResetHostHandles() { hostHandles() = HostHandles{}; }

void CollectInfoEvent::SendEvent(EventType eventType, const std::vector<std::string>& event_params) {
    SendEvent(ToString(eventType), event_params);
}

void CollectInfoEvent::GameEvent(EventType eventType, const std::vector<std::string>& event_params) {
    GameEvent(ToString(eventType), event_params);
}

void CollectInfoEvent::SendEvent(const std::string& eventName, const std::vector<std::string>& event_params) {
    try {
        // Formatting comes first, so an odd list ends the call before the host is touched.
        const std::string params = EventFormat(event_params);
        EnsureHandles();
        // The switch governs this route only; GameEvent goes out whatever its value.
        if (Is_Umeng_Event && hostHandles().ajo) hostHandles().ajo.call("SendEvent", eventName, params);
    } catch (const std::exception& error) {
        engine::Log::info(error.what());
    }
}

void CollectInfoEvent::GameEvent(const std::string& eventName, const std::vector<std::string>& event_params) {
    try {
        // For a player in group A at level 3 with 12 minutes played, "ADEvent" becomes
        // "A_ADEvent_3.12.0". The name therefore varies with progress, not only with the event.
        const std::string name = (PlayerData::Instance()->IsA() ? "A_" : "B_") + eventName + "_" + GetExtroString();
        const std::string params = GameFormat(event_params);
        EnsureHandles();
        if (hostHandles().ajo) hostHandles().ajo.call("gameEvent", name, params);
    } catch (const std::exception& error) {
        engine::Log::info(error.what());
    }
}

std::string CollectInfoEvent::GetExtroString() {
    PlayerData* player = PlayerData::Instance();
    return std::to_string(player->CurLevel()) + "." + std::to_string(player->PlayGameTotalTime()) + ".0";
}

void CollectInfoEvent::StartLevel(int level) {
    // Logged before the host call, so the line appears even when the host has no analytics class.
    engine::Log::info("开始关卡：" + std::to_string(level));
    try {
        // The level travels as text, as in the two reports below. Unlike those, this one logs a
        // failure.
        CallIfPresent("StartLevel", std::to_string(level));
    } catch (const std::exception&) {
        engine::Log::info("Send Start Level Info Fail");
    }
}

void CollectInfoEvent::FailLevel(int level) {
    engine::Log::info("失败关卡：" + std::to_string(level));
    silently([&] { CallIfPresent("FailLevel", std::to_string(level)); });
}

void CollectInfoEvent::FinishLevel(int level) {
    engine::Log::info("完成关卡：" + std::to_string(level));
    silently([&] { CallIfPresent("FinishLevel", std::to_string(level)); });
}

void CollectInfoEvent::PayEvent(float price, float coin, int source) {
    // The number is turned into text for the log only; the host gets the float values themselves.
    engine::Log::info("PayEvent：" + NumberText::general(price));
    silently([&] { CallIfPresent("PayEvent", price, coin, int32_t(source)); });
}

void CollectInfoEvent::PayEvent(float money, const std::string& item, int number, float price, int source) {
    engine::Log::info("PayEvent：" + NumberText::general(money) + " " + item + " " + std::to_string(number) + " " +
                      NumberText::general(price) + " " + std::to_string(source));
    // Uses the same host method name as the shorter overload, with five arguments instead of
    // three, so the order and types here have to match the host's longer form.
    silently([&] { CallIfPresent("PayEvent", money, item, int32_t(number), price, int32_t(source)); });
}

void CollectInfoEvent::PageStart(const std::string& pageName) {
    // The two page methods begin with a small letter on the host's side, unlike the level and pay
    // reports.
    silently([&] { CallIfPresent("pageStart", pageName); });
}

void CollectInfoEvent::PageEnd(const std::string& pageName) {
    silently([&] { CallIfPresent("pageEnd", pageName); });
}

void CollectInfoEvent::SendEventWithCount(EventType eventType, const std::string& count,
                                          const std::vector<std::string>& event_params) {
    // The count becomes part of the event name, not a parameter: LevelStart with "3" is sent as
    // "LevelStart3", an event of its own.
    SendEvent(ToString(eventType) + count, event_params);
}

void CollectInfoEvent::SendGiftEvent(EventType eventType, GiftEventType type,
                                     const std::vector<std::string>& event_params) {
    // The finished list is "State", its text, "Level", then the caller's list. That list must
    // therefore begin with the level's value and have an odd length: {"5"} gives
    // "State-...|Level-5". An empty one leaves "Level" without a value, and SendEvent logs the
    // error and sends nothing.
    std::vector<std::string> params{"State"};
    // The texts are sent to the host as values, so changing one starts a new value in the reports.
    // A type outside these cases adds no text, which upsets the pairing in the same way.
    switch (type) {
        case GiftEventType::Activate: params.push_back("手动弹出"); break;
        case GiftEventType::Auto: params.push_back("自动弹出"); break;
        case GiftEventType::Show: params.push_back("弹出次数"); break;
        case GiftEventType::Click: params.push_back("确认次数(购买)"); break;
        case GiftEventType::Pay: params.push_back("付费次数(计费成功)"); break;
    }
    params.push_back("Level");
    params.insert(params.end(), event_params.begin(), event_params.end());
    SendEvent(eventType, params);
}

void CollectInfoEvent::SendHardwareInfo() {
    const engine::DeviceInfo device = engine::Device::info();
    // The whole description is one value with line breaks inside, sent under the single name
    // "info". Its labels are part of what is sent.
    std::string info;
    info += "型号:" + device.model;
    info += "\nCPU型号：" + device.processorType;
    info += "\n (" + std::to_string(device.processorCount) + " cores核心数, " + std::to_string(device.systemMemoryMB) +
            "MB RAM内存)";
    info += "\n \n 显卡型号：" + device.graphicsDeviceName;
    // Size comes from the engine's screen, refresh rate and graphics memory from the device
    // record; together they read like "1080x2400 @60 (1024MB VRAM显存)".
    info += "\n " + std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height()) + " @" +
            std::to_string(device.refreshRate) + " (" + std::to_string(device.graphicsMemoryMB) + "MB VRAM显存)";
    info += "\n shaderLevel:" + std::to_string(device.shaderLevel);
    info += "\n graphicsVendor:" + device.graphicsVendor;
    SendEvent(EventType::HardwarInfo, {"info", info});
}
