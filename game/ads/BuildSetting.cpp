/*
 * Keeps one settings object behind Instance(): the loaded asset or, after a failed load, a
 * default-built one. The handle, the fallback and the registration flag sit together in the game
 * state. Instance() registers the types and then loads, and callers read and write the public
 * fields directly. Change listeners are stored in the settings object itself, so a newly built
 * object starts with none.
 */
#include "game/ads/BuildSetting.h"

#include <algorithm>

#include "engine/assets/DataAssetRegistry.h"
#include "engine/assets/EnumRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/framework/GameState.h"

namespace {
struct Stored {
    bool registered = false;
    engine::Handle<BuildSetting> asset;
    // The defaults the game runs on when the asset could not be loaded.
    std::unique_ptr<BuildSetting> fallback;
};
}  // namespace

void BuildSetting::RegisterAssetType() {
    // ResetInstance leaves this flag set, so a reload does not register the types a second time.
    bool& registered = gameState<Stored>().registered;
    if (registered) return;
    registered = true;
    {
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
    }
}

BuildSetting* BuildSetting::Instance() {
    Stored& s = gameState<Stored>();
    // After a failed load each call returns this same object, so values the host's messages write
    // to the defaults stay in force.
    if (s.fallback) return s.fallback.get();
    // An empty handle means first use or an unloaded asset. The types must be registered before
    // the load, which needs them to build the object.
    if (!s.asset) {
        RegisterAssetType();
        s.asset = engine::Resources::load<BuildSetting>(ResourcePath);
        if (!s.asset) {
            // The loader has logged what is wrong with the file.
            engine::Log::error("BuildSetting could not be loaded; the game runs on the default settings");
            s.fallback = std::make_unique<BuildSetting>();
            return s.fallback.get();
        }
    }
    return s.asset.get();
}

void BuildSetting::ResetInstance() {
    Stored& s = gameState<Stored>();
    s.asset.reset();
    s.fallback.reset();
}

void BuildSetting::EventChange() {
    // A snapshot, so a listener may add or remove listeners.
    const std::vector<ChangeListener> listeners = eventChange;
    // Because the pass runs over the copy, a listener removed during it still gets its call, and
    // one added waits for the next change.
    for (const ChangeListener& listener : listeners) listener.callback();
}

// The owner pointer is only compared, never followed. Adding the same owner twice keeps two
// entries, and both are called.
void BuildSetting::AddEventChange(const void* owner, std::function<void()> callback) {
    eventChange.push_back({owner, std::move(callback)});
}

// Removes every entry of the owner; an owner with no entry changes nothing.
void BuildSetting::RemoveEventChange(const void* owner) {
    std::erase_if(eventChange, [owner](const ChangeListener& listener) { return listener.owner == owner; });
}
