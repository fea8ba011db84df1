#pragma once
// Back to a process that has never started the game, as far as the game's
// own state goes: no asset loaded, no service singleton made, no host handle
// cached. Tests and benchmarks that start the game again call it between runs.
#include "engine/assets/Resources.h"
#include "game/ads/ADInterface.h"
#include "game/ads/AdConfigData.h"
#include "game/ads/AdEventInterface.h"
#include "game/ads/BuildSetting.h"
#include "game/analytics/CollectInfoEvent.h"
#include "game/analytics/SendEventService.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/EnvGlobalConfig.h"
#include "game/gameplay/LevelService.h"

inline void forgetGameProcessState() {
    engine::Resources::unloadAll();
    PlayerData::ResetInstance();
    LevelService::ResetInstance();
    EnvGlobalConfig::RetryLoad();
    SendEventService::ResetInstance();
    BuildSetting::ResetInstance();
    AdConfigData::ResetInstance();
    AdEventInterface::ResetInstance();
    ADInterface::ResetHostHandles();
    CollectInfoEvent::ResetHostHandles();
}
