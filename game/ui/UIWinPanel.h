#pragma once
// Names the level just completed and leads on to the next one.
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/BasePanel.h"

class UIWinPanel : public BasePanel {
public:
    void onCreate() override;
    void OpenPanel() override;
    void ClosePanel() override;
    void UpdateLevelNum();
    void BtnOnClick_Next();

    engine::Handle<engine::ui::Text> LevelNum;
    engine::Handle<engine::ui::Button> Btn_Next;
};
