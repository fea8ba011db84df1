/*
 * Opening the panel writes the number of the level just finished and then asks for this panel's
 * ad; closing it ends the same ad spot. The button's click opens the home panel, closes this one
 * and loads a level in the player's current mode.
 */
#include "game/ui/UIWinPanel.h"

#include <string>

#include "game/ads/AdManager.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/UIManage.h"

void UIWinPanel::onCreate() {
    if (Btn_Next) Btn_Next->addClickListener([this] { BtnOnClick_Next(); });
}

void UIWinPanel::OpenPanel() {
    BasePanel::OpenPanel();
    UpdateLevelNum();
    AdManager::Instance()->ShowAD(ADSpot::UIWinPanel, nullptr, false);
}

void UIWinPanel::UpdateLevelNum() {
    if (!LevelNum) return;
    PlayerData* player = PlayerData::Instance();
    // The counter was advanced before the panel opened: minus one names the
    // level just won or skipped.
    const bool inCar = player->IsInCar();
    // With the in-car counter at 8, the label reads 轿车模式-7关.
    const int level = (inCar ? player->InCarCurLevel() : player->OutCarCurLevel()) - 1;
    LevelNum->setText(std::string(inCar ? "轿车模式-" : "货车模式-") + std::to_string(level) + "关");
}

void UIWinPanel::ClosePanel() {
    BasePanel::ClosePanel();
    AdManager::Instance()->ClosePanelAD(ADSpot::UIWinPanel);
}

void UIWinPanel::BtnOnClick_Next() {
    // A null result skips only the home panel: this one still closes and the level still loads.
    if (UIHomePanel* home = UIManage::Find(&UIManage::HomePanel, "UIWinPanel")) home->OpenPanel();
    ClosePanel();
    LevelService::Instance()->LoadLevel(PlayerData::Instance()->IsInCar());
}
