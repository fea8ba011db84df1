#include "game/gameplay/GameProcessState.h"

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

void forgetGameProcessState(bool keepAssets) {
    if (!keepAssets) engine::Resources::unloadAll();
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
