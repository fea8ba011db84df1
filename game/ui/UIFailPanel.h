#pragma once
// Offers a retry of the failed level, or a skip paid for with a rewarded ad.
#include "engine/ui/Button.h"
#include "game/ui/BasePanel.h"

class UIFailPanel : public BasePanel {
public:
    void onCreate() override;
    void OpenPanel() override;
    void ClosePanel() override;
    void BtnOnClick_Retry();
    void BtnOnClick_Next();

    engine::Handle<engine::ui::Button> Btn_Retry;
    engine::Handle<engine::ui::Button> Btn_Next;
};
