/*
 * Ties the type and field names found in scene data to C++ classes and their members. Each add
 * call starts one type, and the field calls chained to it belong to that type alone. Two types at
 * the end do the same work in their own RegisterType. It has to run before a scene that uses these
 * names is loaded.
 */
#include "game/ui/PanelTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/ui/Confetti.h"
#include "game/ui/LockNote.h"
#include "game/ui/PairNumbers.h"
#include "game/ui/PanelAnimator.h"
#include "game/ui/TutorialHand.h"
#include "game/ui/UIManage.h"
#include "game/ui/UISounds.h"
#include "game/ui/UIStartPanel.h"

void registerPanelTypes() {
    using engine::ComponentRegistry;
    // The quoted text is the key and the member pointer is the target. A member can be renamed in
    // C++ alone, but a changed string no longer matches the scenes.
    ComponentRegistry::add<UIStartPanel>("UIStartPanel")
        .field("obj_Info", &UIStartPanel::obj_Info)
        .field("obj_HealthAdv", &UIStartPanel::obj_HealthAdv)
        .field("obj_Loading", &UIStartPanel::obj_Loading);
    ComponentRegistry::add<UIManage>("UIManage")
        .field("HomePanel", &UIManage::HomePanel)
        .field("WinPanel", &UIManage::WinPanel)
        .field("FailPanel", &UIManage::FailPanel)
        .field("UINextTipPanel", &UIManage::UINextTipPanel)
        .field("UIBulbPanel", &UIManage::UIBulbPanel);
    // The keys keep the spelling the scenes use, "IsFristInit" included.
    ComponentRegistry::add<UIHomePanel>("UIHomePanel")
        .field("Btn_Go", &UIHomePanel::Btn_Go)
        .field("Btn_Retry", &UIHomePanel::Btn_Retry)
        .field("Btn_Next", &UIHomePanel::Btn_Next)
        .field("Btn_TurnInOrOutLevel", &UIHomePanel::Btn_TurnInOrOutLevel)
        .field("Btn_Bulb", &UIHomePanel::Btn_Bulb)
        .field("Bottom", &UIHomePanel::Bottom)
        .field("Hand", &UIHomePanel::Hand)
        .field("Countdown", &UIHomePanel::Countdown)
        .field("Notice", &UIHomePanel::Notice)
        .field("LevelNum", &UIHomePanel::LevelNum)
        .field("Model", &UIHomePanel::Model)
        .field("BtnTurnText", &UIHomePanel::BtnTurnText)
        .field("BtnIcon", &UIHomePanel::BtnIcon)
        .field("Icon", &UIHomePanel::Icon)
        .field("BtnBg", &UIHomePanel::BtnBg)
        .field("BtnNo", &UIHomePanel::BtnNo)
        .field("Pointer", &UIHomePanel::Pointer)
        .field("Time", &UIHomePanel::Time)
        .field("IsFristInit", &UIHomePanel::IsFristInit);
    // "Btn_Next" is registered by four panels without a clash, since each field list hangs on its
    // own type.
    ComponentRegistry::add<UIWinPanel>("UIWinPanel")
        .field("LevelNum", &UIWinPanel::LevelNum)
        .field("Btn_Next", &UIWinPanel::Btn_Next);
    ComponentRegistry::add<UIFailPanel>("UIFailPanel")
        .field("Btn_Retry", &UIFailPanel::Btn_Retry)
        .field("Btn_Next", &UIFailPanel::Btn_Next);
    ComponentRegistry::add<UIBulbPanel>("UIBulbPanel")
        .field("Btn_UseBulb", &UIBulbPanel::Btn_UseBulb)
        .field("Btn_Close", &UIBulbPanel::Btn_Close);
    ComponentRegistry::add<UINextTipPanel>("UINextTipPanel")
        .field("Btn_Next", &UINextTipPanel::Btn_Next)
        .field("Btn_Close", &UINextTipPanel::Btn_Close);
    // This type and the next two register no fields, so a scene can only place them. Confetti
    // makes its own pieces, and PairNumbers looks up its targets in the level in play.
    ComponentRegistry::add<TutorialHand>("TutorialHand");
    ComponentRegistry::add<Confetti>("Confetti");
    ComponentRegistry::add<PairNumbers>("PairNumbers");
    ComponentRegistry::add<LockNote>("LockNote").field("Note", &LockNote::Note).field("seconds", &LockNote::seconds);
    UISounds::RegisterType();
    // Adds Content, Duration and StartScale from its own source file; a new field of that class
    // goes there.
    PanelAnimator::RegisterType();
}
