#pragma once
// The build's ad and host settings, shipped as the data asset "BuildSetting"
// (assets/BuildSetting.json). The host's setting messages change the loaded
// copy in memory only, so every start begins with the shipped values.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "game/ads/AdChannelsType.h"

class BuildSetting {
public:
    static constexpr const char* ResourcePath = "BuildSetting";

    // Loads the asset at the first use. A missing or malformed asset is logged
    // by name and the game runs on the defaults below; it is not read again.
    static BuildSetting* Instance();
    // Forgets the loaded settings so the next Instance() reads the asset again
    // (tests; the game never unloads them).
    static void ResetInstance();

    // The asset's JSON text. Raises ConfigValueError naming the field that is
    // of the wrong type or unknown; fields the text leaves out keep their defaults.
    static BuildSetting FromJson(std::string_view text);

    // Calls the change listeners in the order they were added.
    void EventChange();
    // `owner` identifies the listener for its removal (the start screen
    // removes its own when it is destroyed).
    void AddEventChange(const void* owner, std::function<void()> callback);
    void RemoveEventChange(const void* owner);

    bool adEnable = true;
    bool adDefaultEnable = false;
    bool isVeltoShowToast = false;
    bool showMoreGame = false;
    bool showCompanyInfo = false;
    AdChannelsType adChannel = AdChannelsType::VIVO;

    struct ChangeListener {
        const void* owner;
        std::function<void()> callback;
    };
    std::vector<ChangeListener> eventChange;

private:
    static BuildSetting Load();
    static inline std::unique_ptr<BuildSetting> _instance;
};
