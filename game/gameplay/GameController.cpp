/*
 * Runs the game's process-wide chores from one object's callbacks. Start sets up the level service
 * and a repeating timer, each update polls the back key and the save state, and focus changes and
 * quitting write the player record. A failed save is noticed by polling, so it does not matter
 * which caller's save failed.
 */
#include "game/gameplay/GameController.h"

#include <exception>

#include "engine/core/Format.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/RepeatingTimer.h"
#include "engine/core/Runtime.h"
#include "game/ads/ADInterface.h"
#include "game/ads/BuildSetting.h"
#include "game/ads/PlatformSetting.h"
#include "game/analytics/SendEventService.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/UIManage.h"

void GameController::onCreate() { engine::dontDestroyOnLoad(gameObject()); }

void GameController::onStart() {
    LevelService::Instance()->Init();
    engine::RepeatingTimer::start(gameObject(), 1.0, [] {
        PlayerData* player = PlayerData::Instance();
        player->SetTotalTime(PlayerData::OneMore(player->TotalTime()));
        SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::Time, EventHelperData{});
    });
}

void GameController::onUpdate() {
    if (engine::Input::getKeyDown(engine::Key::Escape)) PlatformSetting::Instance()->ExitGame();
    if (!_toldProgressNotKept && PlayerData::Instance()->SaveFailed()) TellProgressNotKept();
}

// In a host toast where the host allows toasts, else on the home panel (as
// soon as there is one).
void GameController::TellProgressNotKept() {
    const bool toast = BuildSetting::Instance()->isVeltoShowToast;
    UIHomePanel* home = UIManage::Instance ? UIManage::Instance->HomePanel.get() : nullptr;
    // With no way to show the message yet, the flag stays unset and onUpdate tries again next
    // frame.
    if (!toast && !home) return;
    // Set before the message goes out, so a toast that throws is not repeated every frame.
    _toldProgressNotKept = true;
    engine::Log::error(engine::format("Progress cannot be kept in {0}; the player is told once", FileTool::RootPath()));
    if (!toast) {
        // `home` cannot be null here: without a toast, the check above has already returned.
        home->ShowNotice(ProgressNotKeptText);
        return;
    }
    try {
        ADInterface::ShowToast(ProgressNotKeptText);
    } catch (const std::exception& error) {
        // A toast that fails is only logged; the home panel does not take over.
        engine::Log::error(error.what());
    }
}

void GameController::onApplicationQuit() { PlayerData::Instance()->SavePlayerData(); }

void GameController::onApplicationFocus(bool) { PlayerData::Instance()->SavePlayerData(); }
