/*
 * Resolves a placement to an ad kind through AdConfigData and settles who answers the caller.
 * ShowAD reports the request to analytics, then either answers the callback itself or moves it on
 * to ADInterface, so one side at a time owns the answer. The closing calls go straight to
 * ADInterface, and no state is kept here between calls.
 */
#include "game/ads/AdManager.h"

#include "engine/core/Log.h"
#include "game/ads/ADInterface.h"
#include "game/ads/AdConfigData.h"
#include "game/ads/BuildSetting.h"
#include "game/analytics/CollectInfoEvent.h"
#include "game/data/PlayerData.h"
#include "game/framework/ConfigValueError.h"

bool AdManager::IsEnable(ADSpot adSpot) {
    if (!BuildSetting::Instance()->adEnable) return false;
    return ADInterface::Instance()->IsADEnable(adSpot);
}

void AdManager::ShowAD(ADSpot adSpot, std::function<void(bool)> callback, bool) {
    ADType adType;
    try {
        adType = AdConfigData::Instance()->GetADType(adSpot);
    } catch (const ConfigValueError& error) {
        engine::Log::error(error.what());
        if (callback) callback(false);
        return;
    }
    // The reports go out before the NoAd test, so requests for placements without an ad are
    // counted too. The first carries placement and kind joined in one value, the second carries
    // the placement as the name and the kind as its value.
    const std::string spotName = ToString(adSpot);
    const std::string typeName = ToString(adType);
    CollectInfoEvent::SendEvent(CollectInfoEvent::EventType::ADEvent, {"adSpot_adType", spotName + "_" + typeName});
    CollectInfoEvent::GameEvent(CollectInfoEvent::EventType::ADEvent, {spotName, typeName});

    // Tested before the default grant, so a placement without an ad answers false even when ads
    // are granted by default.
    if (adType == ADType::NoAd) {
        if (callback) callback(false);
        return;
    }
    if (BuildSetting::Instance()->adDefaultEnable) {
        if (callback) callback(true);
        return;
    }
    ADInterface::Instance()->ShowAd(adType, adSpot, "", std::move(callback));
}

void AdManager::CloseAD(ADType adType, ADSpot adSpot) { ADInterface::Instance()->CloseAd(adType, adSpot, ""); }

void AdManager::ClosePanelAD(ADSpot adSpot) {
    CloseAD(ADType::NativeAD_M_End, adSpot);
    bool large = false;
    try {
        large = AdConfigData::Instance()->GetADType(adSpot) == ADType::NativeAD_L;
    } catch (const ConfigValueError&) {
        // The cell names no kind: the opening request logged it and showed nothing.
    }
    if (large) CloseAD(ADType::NativeAD_L_End, adSpot);
}

ADType AdManager::ChangeAdTypeByNeed(ADSpot adSpot) {
    // Level 10 is the first to get the video; level 9 still gives NoAd.
    if (PlayerData::Instance()->CurLevel() > 9 && adSpot == ADSpot::UIWinPanel) return ADType::SceneVideoAD;
    return ADType::NoAd;
}
