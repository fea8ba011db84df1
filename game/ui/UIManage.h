#pragma once
// The root of the game scene's interface: makes the five panels reachable
// from anywhere and opens the home panel when the game scene starts.
#include "engine/core/Component.h"
#include "game/ui/UIBulbPanel.h"
#include "game/ui/UIFailPanel.h"
#include "game/ui/UIHomePanel.h"
#include "game/ui/UINextTipPanel.h"
#include "game/ui/UIWinPanel.h"

class UIManage : public engine::Component {
public:
    // The most recently created UIManage; never cleared.
    static inline engine::Handle<UIManage> Instance;

    void onCreate() override { Instance = this; }
    void onStart() override { HomePanel->OpenPanel(); }

    engine::Handle<UIHomePanel> HomePanel;
    engine::Handle<UIWinPanel> WinPanel;
    engine::Handle<UIFailPanel> FailPanel;
    engine::Handle<::UINextTipPanel> UINextTipPanel;
    engine::Handle<::UIBulbPanel> UIBulbPanel;
};
