/*
 * Switches the level's controls between two layouts through GameUIShow: false for the time before
 * a run is prepared, true for Go, Next and Retry. Go then hides the controls and starts the
 * countdown routine, whose handle stays in _timeText so that Retry and NextDo can stop it.
 * PlayerData decides the mode, the level number, the lock on the mode switch and whether the hand
 * shows, so the labels must be refreshed after it changes.
 */
#include "game/ui/UIHomePanel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/ads/ADInterface.h"
#include "game/ads/AdManager.h"
#include "game/analytics/SendEventService.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/LevelKey.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/PanelWidgets.h"
#include "game/ui/UIManage.h"

namespace {
// The prefixes stand before the level number and name the current mode, car or truck; the captions
// go on the switch button.
const char* const kInCarPrefix = "轿车模式-";
const char* const kOutCarPrefix = "货车模式-";
const char* const kInCarCaption = "轿车模式";
const char* const kOutCarCaption = "货车模式";

// A button the scene leaves unset is skipped, so the others still get their handlers.
void listen(engine::ui::Button* button, std::function<void()> handler) {
    if (button) button->addClickListener(std::move(handler));
}
}  // namespace

void UIHomePanel::onCreate() {
    listen(Btn_Go, [this] { BtnOnClick_Go(); });
    listen(Btn_Retry, [this] { BtnOnClick_Retry(); });
    listen(Btn_Next, [this] { BtnOnClick_Next(); });
    listen(Btn_TurnInOrOutLevel, [this] { BtnOnClick_InOrOutLevle(); });
    listen(Btn_Bulb, [this] { BtnOnClick_Bulb(); });
}

void UIHomePanel::OpenPanel() {
    BasePanel::OpenPanel();
    UpdateLevelNum();
    UpdataUI();
    GameUIShow(false);
    // Raised after GameUIShow(false), so this call does not arm the start report for the layout
    // just set; a later GameUIShow sends it.
    IsFristInit = true;
    ShowOrHideHand(true);
    ShowWidget(Btn_Bulb, true);
}

void UIHomePanel::ClosePanel() { BasePanel::ClosePanel(); }

void UIHomePanel::OnShowPanel() {
    BasePanel::OnShowPanel();
    AdManager::Instance()->ShowAD(ADSpot::UIHomePanel, nullptr, false);
    ADInterface::Instance()->canLoopBanner = true;
}

void UIHomePanel::OnHidePanel() {
    BasePanel::OnHidePanel();
    ADInterface::Instance()->canLoopBanner = false;
}

void UIHomePanel::UpdateLevelNum() {
    PlayerData* player = PlayerData::Instance();
    const bool inCar = player->IsInCar();
    if (Model) Model->setText(inCar ? kInCarPrefix : kOutCarPrefix);
    if (LevelNum) LevelNum->setText(std::to_string(inCar ? player->InCarCurLevel() : player->OutCarCurLevel()));
    UpdateBtnState();
}

void UIHomePanel::UpdataUI() {
    if (!Countdown) return;
    ShowWidget(Countdown.get(), false);
    Countdown->setText("5");
    // The small size each count grows from in TimeText.
    Countdown->transform()->setLocalScale({0.7f, 0.7f, 1});
}

void UIHomePanel::UpdateBtnState() {
    PlayerData* player = PlayerData::Instance();
    // The out-car level decides this even in car mode. Level 4 still shows BtnNo and returns with
    // the switch's picture and caption untouched; level 5 goes on to set them.
    if (player->OutCarCurLevel() <= 4) {
        ShowWidget(BtnNo.get(), true);
        return;
    }
    ShowWidget(BtnNo.get(), false);
    // The caption names the mode the switch leads to; entry 0 is unused.
    const size_t entry = player->IsInCar() ? 2 : 1;
    if (Btn_TurnInOrOutLevel) {
        if (auto* image = Btn_TurnInOrOutLevel->gameObject()->getComponent<engine::ui::Image>();
            image && entry < BtnBg.size()) {
            image->setSprite(BtnBg[entry]);
        }
    }
    // A list too short for the entry leaves the picture as it is.
    if (BtnIcon && entry < Icon.size()) BtnIcon->setSprite(Icon[entry]);
    if (BtnTurnText) BtnTurnText->setText(player->IsInCar() ? kOutCarCaption : kInCarCaption);
}

void UIHomePanel::ShowOrHideHand(bool isShow) {
    PlayerData* player = PlayerData::Instance();
    // The hand belongs to out-car level 1; elsewhere even a request to show it hides it.
    ShowWidget(Hand.get(), isShow && !player->IsInCar() && player->OutCarCurLevel() == 1);
}

void UIHomePanel::GameUIShow(bool isStartMove) {
    // The other layout leaves the hand alone, so callers that want it back ask for it themselves.
    if (isStartMove) ShowOrHideHand(false);
    ShowWidget(Bottom.get(), !isStartMove);
    ShowWidget(Btn_Go, isStartMove);
    ShowWidget(Btn_Next, isStartMove);
    ShowWidget(Btn_Retry, isStartMove);
    ShowWidget(Btn_TurnInOrOutLevel, !isStartMove);
    ShowWidget(Time.get(), false);
    UpdateBtnState();
    // The flag allows one start report each time it is raised, however often the layout changes
    // afterwards.
    if (!IsFristInit) return;

    engine::Log::error("111");
    PlayerData* player = PlayerData::Instance();
    const std::string key = CurrentLevelKey();
    const int level = player->IsInCar() ? player->InCarCurLevel() : player->OutCarCurLevel();
    auto& reported = player->playerData.LevelStartOnceDict;
    EventHelperData data;
    data.val1 = key;
    // LevelStartOnce goes out the first time a key is met, and the dictionary remembers it.
    // LevelStart below goes out for repeats as well.
    if (!reported.contains(key)) {
        SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::LevelStartOnce, data);
        reported[key] = level;
    }
    SendEventService::Instance()->TriggerEvent(CollectInfoEvent::EventType::LevelStart, data);
    IsFristInit = false;
}

void UIHomePanel::BtnOnClick_Go() {
    ShowWidget(Btn_Go, false);
    ShowWidget(Btn_Next, false);
    ShowWidget(Btn_Retry, false);
    ShowWidget(Btn_Bulb, false);
    ShowWidget(BtnNo.get(), false);
    ShowWidget(Time.get(), true);
    if (Countdown) Countdown->setText("5");
    LevelService::Instance()->StartMove();
    // Kept so that Retry or NextDo can end the count early.
    _timeText = startRoutine(TimeText());
}

// The label starts at "5". Each pass grows it for a second, then writes the next number and
// shrinks it again: n = 4 appears after about one second, and n = 0 hides the label after about
// five.
engine::Routine UIHomePanel::TimeText() {
    PointerMove();
    ShowWidget(Countdown.get(), true);
    for (int n = 4; n >= 0; --n) {
        if (Countdown) {
            // The tween can outlive the label, so its callback holds a handle of its own and tests
            // it before use.
            engine::Handle<engine::ui::Text> label = Countdown;
            engine::Tweens::scaleTo(label->transform(), {1, 1, 1}, 1)->onComplete([label, n] {
                if (!label) return;
                label->setText(std::to_string(n));
                label->transform()->setLocalScale({0.7f, 0.7f, 1});
                if (n == 0) ShowWidget(label.get(), false);
            });
        }
        co_await engine::WaitForSeconds(1);
    }
}

void UIHomePanel::PointerMove() {
    if (!Pointer) return;
    engine::Handle<engine::GameObject> needle = Pointer;
    // The sweep takes 5 s to match the five one-second counts, then the needle returns in 1.2 s.
    // The callback tests the handle because the needle may be gone by then.
    engine::Tweens::rotateTo(needle->transform(), {0, 0, -170}, 5)->onComplete([needle] {
        if (needle) engine::Tweens::rotateTo(needle->transform(), {0, 0, 0}, 1.2f);
    });
}

void UIHomePanel::BtnOnClick_Retry() {
    AdManager::Instance()->ShowAD(ADSpot::RestartLevel, nullptr, false);
    UpdataUI();
    // Without this the old count would go on changing the label over the reloaded level.
    if (_timeText) stopRoutine(_timeText);
    LevelService::Instance()->LoadLevel(PlayerData::Instance()->IsInCar());
    ShowWidget(Btn_Go, false);
    ShowOrHideHand(true);
}

void UIHomePanel::BtnOnClick_Next() {
    if (UINextTipPanel* skip = UIManage::Find(&UIManage::UINextTipPanel, "UIHomePanel")) skip->OpenPanel();
}

void UIHomePanel::BtnOnClick_Bulb() {
    if (UIBulbPanel* hint = UIManage::Find(&UIManage::UIBulbPanel, "UIHomePanel")) hint->OpenPanel();
}

void UIHomePanel::BtnOnClick_InOrOutLevle() {
    PlayerData* player = PlayerData::Instance();
    // The mode must flip first: the load, the level number and the hand below all depend on the
    // new value.
    player->SetIsInCar(!player->IsInCar());
    LevelService::Instance()->LoadLevel(player->IsInCar());
    UpdateLevelNum();
    ShowOrHideHand(true);
    // The next start opens the mode the player chose.
    player->SavePlayerData();
}

void UIHomePanel::ShowNotice(const std::string& text) {
    if (!Notice) return;
    Notice->setText(text);
    TransformEx::SetActiveEx(Notice->gameObject(), true);
}

// The reward of the skip offer, called by UINextTipPanel. It ends a count still in progress, so
// the countdown does not go on beneath the win panel.
void UIHomePanel::NextDo() {
    LevelService* levels = LevelService::Instance();
    levels->_isSucceed = true;
    if (_timeText) stopRoutine(_timeText);
    levels->AddLevel();
    if (UIWinPanel* win = UIManage::Find(&UIManage::WinPanel, "UIHomePanel")) win->OpenPanel();
}
