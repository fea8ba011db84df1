#pragma once
// The in-game controls over the level in play: mode and level number, the
// mode switch (locked until out-car level 5), the hint button, and after the
// first belt drop Go, Retry and Next. Go turns it into the run display: a
// five-second countdown and a dial whose needle sweeps and swings back.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/BasePanel.h"

class UIHomePanel : public BasePanel {
public:
    void onCreate() override;

    void OpenPanel() override;
    void ClosePanel() override;
    void OnShowPanel() override;
    void OnHidePanel() override;

    void GameUIShow(bool isStartMove);
    void UpdateLevelNum();
    void UpdataUI();
    void UpdateBtnState();
    void ShowOrHideHand(bool isShow);

    void BtnOnClick_Go();
    void BtnOnClick_Retry();
    void BtnOnClick_Next();
    void BtnOnClick_InOrOutLevle();
    void BtnOnClick_Bulb();

    engine::Routine TimeText();
    void PointerMove();
    void NextDo();
    // A line for the player that stays on the panel (the game's progress
    // cannot be kept, where the host shows no toasts).
    void ShowNotice(const std::string& text);

    engine::Handle<engine::ui::Button> Btn_Go;
    engine::Handle<engine::ui::Button> Btn_Retry;
    engine::Handle<engine::ui::Button> Btn_Next;
    engine::Handle<engine::ui::Button> Btn_TurnInOrOutLevel;
    engine::Handle<engine::ui::Button> Btn_Bulb;
    engine::Handle<engine::GameObject> Bottom;
    engine::Handle<engine::GameObject> Hand;
    engine::Handle<engine::ui::Text> Countdown;
    engine::Handle<engine::ui::Text> LevelNum;
    engine::Handle<engine::ui::Text> Model;
    engine::Handle<engine::ui::Text> BtnTurnText;
    engine::Handle<engine::ui::Text> Notice;
    engine::Handle<engine::ui::Image> BtnIcon;
    std::vector<engine::Handle<engine::ui::Sprite>> Icon;
    std::vector<engine::Handle<engine::ui::Sprite>> BtnBg;
    engine::Handle<engine::GameObject> BtnNo;
    engine::Handle<engine::GameObject> Pointer;
    engine::Handle<engine::GameObject> Time;
    bool IsFristInit = false;

private:
    engine::Handle<engine::Coroutine> _timeText;
};
