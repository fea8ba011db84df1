#include "game/gameplay/GameController.h"

#include "engine/core/Input.h"
#include "engine/core/RepeatingTimer.h"
#include "engine/core/Runtime.h"
#include "game/ads/PlatformSetting.h"
#include "game/analytics/SendEventService.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/LevelService.h"

void GameController::onCreate() { engine::dontDestroyOnLoad(gameObject()); }

void GameController::onStart() {
    LevelService::Instance()->Init();
    engine::RepeatingTimer::start(gameObject(), 1.0, [] {
        PlayerData* player = PlayerData::Instance();
        player->SetTotalTime(player->TotalTime() + 1);
        SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::Time, EventHelperData{});
    });
}

void GameController::onUpdate() {
    if (engine::Input::getKeyDown(engine::Key::Escape)) PlatformSetting::Instance()->ExitGame();
}

void GameController::onApplicationQuit() { PlayerData::Instance()->SavePlayerData(); }

void GameController::onApplicationFocus(bool) { PlayerData::Instance()->SavePlayerData(); }
