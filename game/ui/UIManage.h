#pragma once
// The root of the game scene's interface: makes the five panels reachable
// from anywhere and opens the home panel when the game scene starts.
#include <string>

#include "engine/core/Component.h"
#include "game/framework/TypeName.h"
#include "game/ui/UIBulbPanel.h"
#include "game/ui/UIFailPanel.h"
#include "game/ui/UIHomePanel.h"
#include "game/ui/UINextTipPanel.h"
#include "game/ui/UIWinPanel.h"

class UIManage : public engine::Component {
public:
    // The most recently created UIManage; never cleared.
    static inline engine::Handle<UIManage> Instance;

    // The panel in `field` of the current UIManage, the way gameplay and the
    // panels reach one another. A scene may lack UIManage or leave a panel
    // unset (a tool's scene, a level run on its own): then null, after an
    // error line naming `caller`, and the caller skips its call.
    template <class Panel>
    static Panel* Find(engine::Handle<Panel> UIManage::*field, const char* caller) {
        UIManage* manage = Instance.get();
        Panel* panel = manage ? (manage->*field).get() : nullptr;
        if (!panel) ReportMissing(TypeName<Panel>(), caller, manage != nullptr);
        return panel;
    }

    void onCreate() override { Instance = this; }
    void onStart() override;

    engine::Handle<UIHomePanel> HomePanel;
    engine::Handle<UIWinPanel> WinPanel;
    engine::Handle<UIFailPanel> FailPanel;
    engine::Handle<::UINextTipPanel> UINextTipPanel;
    engine::Handle<::UIBulbPanel> UIBulbPanel;

private:
    static void ReportMissing(const std::string& panel, const char* caller, bool hasManage);
};
