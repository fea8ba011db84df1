#pragma once
// The build's ad and host settings, the data asset "BuildSetting"
// (assets/BuildSetting.json). The host's setting messages change the loaded
// copy in memory only, so every start begins with the shipped values.
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Object.h"
#include "game/ads/AdChannelsType.h"

class BuildSetting : public engine::Asset {
public:
    static constexpr const char* ResourcePath = "BuildSetting";

    // Loads the asset at the first use (and again only if the resource system
    // unloaded it). A missing or malformed asset is logged by name and the
    // game runs on the defaults below, without retrying the file.
    static BuildSetting* Instance();
    // Forgets the settings so the next Instance() loads again (tests; pair it
    // with engine::Resources::unloadAll() to read a changed file).
    static void ResetInstance();
    // Makes the type and AdChannelsType known to the asset loader; Instance() does it.
    static void RegisterAssetType();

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
};
