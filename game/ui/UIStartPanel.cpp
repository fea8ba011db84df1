/*
 * Prepares the services, then leads from the start screen into the game. The first level is
 * requested from a static scene listener, because this panel does not survive the change of scene.
 */
#include "game/ui/UIStartPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/ads/ADInterface.h"
#include "game/ads/AdManager.h"
#include "game/ads/BuildSetting.h"
#include "game/ads/PlatformSetting.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/LevelService.h"
#include "game/gameplay/TransformEx.h"

void UIStartPanel::onCreate() {
    PlatformSetting::Instance()->Init();
    AdManager::Instance()->Init();
    ADInterface::Instance()->Init();
    ShowOrHideInfo();
    // Registered under this panel so that onDestroy can remove it. The callback captures this, and
    // left in place it would call into a destroyed panel.
    BuildSetting::Instance()->AddEventChange(this, [this] { ShowOrHideInfo(); });
}

void UIStartPanel::onDestroy() { BuildSetting::Instance()->RemoveEventChange(this); }

void UIStartPanel::Init() { startRoutine(LoadScene()); }

void UIStartPanel::ShowOrHideInfo() {
    TransformEx::SetActiveEx(obj_Info.get(), BuildSetting::Instance()->showCompanyInfo);
}

engine::Routine UIStartPanel::LoadScene() {
    co_await engine::WaitForSeconds(3);
    auto& scenes = engine::Runtime::get().scenes();
    scenes.loadScene(1);
    // The load happens after this frame, so registering now is in time. The
    // handler uses nothing of this panel, which is gone by then.
    scenes.addLoadedListener(&UIStartPanel::SceneLoaded);
}

void UIStartPanel::SceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    // The listener hears of other scene loads too; index 1 is the scene LoadScene asks for.
    if (scene.buildIndex() != 1) return;
    engine::Log::info("场景加载完成");
    LevelService::Instance()->LoadLevel(PlayerData::Instance()->IsInCar());
}
