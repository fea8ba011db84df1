/*
 * Holds the ad and host switches that the game reads through Instance(). The first use registers
 * the types, then loads the asset; a failed load creates a default object that later calls return.
 * Changed settings do not announce themselves: whoever writes a field calls EventChange when
 * listeners should hear of it.
 */
#include "game/ads/BuildSetting.h"

#include <algorithm>

#include "engine/assets/DataAssetRegistry.h"
#include "engine/assets/EnumRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

void BuildSetting::RegisterAssetType() {
    // A local static runs its initializer once, so repeated loads do not register the types again.
    static const bool registered = [] {
        engine::EnumRegistry::add<AdChannelsType>("AdChannelsType", {{"VIVO", AdChannelsType::VIVO},
                                                                     {"OPPO", AdChannelsType::OPPO},
                                                                     {"DOUYIN", AdChannelsType::DOUYIN},
                                                                     {"XIAOMI", AdChannelsType::XIAOMI}});
        engine::DataAssetRegistry::add<BuildSetting>("BuildSetting")
            .field("adEnable", &BuildSetting::adEnable)
            .field("adDefaultEnable", &BuildSetting::adDefaultEnable)
            .field("isVeltoShowToast", &BuildSetting::isVeltoShowToast)
            .field("showMoreGame", &BuildSetting::showMoreGame)
            .field("showCompanyInfo", &BuildSetting::showCompanyInfo)
            .field("adChannel", &BuildSetting::adChannel);
        return true;
    }();
    (void)registered;
}

BuildSetting* BuildSetting::Instance() {
    // Checked first, so after one failed load the file is not tried again until ResetInstance.
    // Host messages then change this default object.
    if (fallback_) return fallback_.get();
    if (!_instance) {
        RegisterAssetType();
        _instance = engine::Resources::load<BuildSetting>(ResourcePath);
        if (!_instance) {
            // The loader has logged what is wrong with the file.
            engine::Log::error("BuildSetting could not be loaded; the game runs on the default settings");
            fallback_ = std::make_unique<BuildSetting>();
            return fallback_.get();
        }
    }
    return _instance.get();
}

void BuildSetting::ResetInstance() {
    _instance.reset();
    fallback_.reset();
}

void BuildSetting::EventChange() {
    // A snapshot, so a listener may add or remove listeners.
    const std::vector<ChangeListener> listeners = eventChange;
    // Because of the snapshot, a listener removed during the round is still called in it, and one
    // added during the round waits for the next.
    for (const ChangeListener& listener : listeners) listener.callback();
}

void BuildSetting::AddEventChange(const void* owner, std::function<void()> callback) {
    eventChange.push_back({owner, std::move(callback)});
}

void BuildSetting::RemoveEventChange(const void* owner) {
    // Removes each entry of this owner, however often it was added; an unknown owner changes
    // nothing.
    std::erase_if(eventChange, [owner](const ChangeListener& listener) { return listener.owner == owner; });
}
