/*
 * Leaves a failed level in one of two ways. Retry closes the panel, reopens the home panel and
 * reloads the level in the saved mode. Next counts and reports the click, then asks for an ad; the
 * progress changes wait in the ad's callback, which marks the win, advances the level and swaps
 * this panel for the win panel.
 */
#include "game/ui/UIFailPanel.h"

#include <string>

#include "game/ads/AdManager.h"
#include "game/analytics/SendEventService.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/LevelKey.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/PendingReward.h"
#include "game/ui/UIManage.h"

void UIFailPanel::onCreate() {
    if (Btn_Retry) Btn_Retry->addClickListener([this] { BtnOnClick_Retry(); });
    if (Btn_Next) Btn_Next->addClickListener([this] { BtnOnClick_Next(); });
}

void UIFailPanel::OpenPanel() {
    BasePanel::OpenPanel();
    AdManager::Instance()->ShowAD(ADSpot::UIFailPanel, nullptr, false);
}

void UIFailPanel::ClosePanel() {
    BasePanel::ClosePanel();
    AdManager::Instance()->ClosePanelAD(ADSpot::UIFailPanel);
}

void UIFailPanel::BtnOnClick_Retry() {
    ClosePanel();
    if (UIHomePanel* home = UIManage::Find(&UIManage::HomePanel, "UIFailPanel")) home->OpenPanel();
    LevelService::Instance()->LoadLevel(PlayerData::Instance()->IsInCar());
}

void UIFailPanel::BtnOnClick_Next() {
    PlayerData* player = PlayerData::Instance();
    player->SetADSkipLevelWhenFailClick(PlayerData::OneMore(player->ADSkipLevelWhenFailClick()));
    EventHelperData click;
    // Read back after the setter, so the event carries the stored count with this click in it.
    click.val1 = std::to_string(player->ADSkipLevelWhenFailClick());
    click.val2 = CurrentLevelKey();
    SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::ADSkipLevelWhenFailClick, click);

    // The callback may run after the panel is gone. A handle can be tested then, where a captured
    // this could not.
    engine::Handle<UIFailPanel> self = this;
    AdManager::Instance()->ShowAD(
        ADSpot::SkipLevelWhenFail,
        [self, due = PendingReward(ADSpot::SkipLevelWhenFail)](bool isSuccess) {
            // A failed ad, a destroyed panel or a reward no longer due each stop here, before
            // progress or counters change.
            if (!isSuccess || !self || !due.StillDue()) return;
            PlayerData* player = PlayerData::Instance();
            LevelService::Instance()->_isSucceed = true;
            EventHelperData success;
            // The key is taken before AddLevel moves on, so the success is reported for the level
            // being skipped.
            success.val1 = CurrentLevelKey();
            SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::LevelSuccess, success);
            LevelService::Instance()->AddLevel();
            self->ClosePanel();
            if (UIWinPanel* win = UIManage::Find(&UIManage::WinPanel, "UIFailPanel")) win->OpenPanel();
            player->SetADSkipLevelWhenFailFinish(PlayerData::OneMore(player->ADSkipLevelWhenFailFinish()));
            EventHelperData finish;
            finish.val1 = std::to_string(player->ADSkipLevelWhenFailFinish());
            finish.val2 = CurrentLevelKey();
            SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::ADSkipLevelWhenFailFinish, finish);
            // AddLevel saved the skip; this keeps the count of the reward too.
            player->SavePlayerData();
        },
        false);
}
