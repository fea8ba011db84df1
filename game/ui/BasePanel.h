#pragma once
// Base of every panel: a component on its own scene object, shown by
// activating that object and hidden by deactivating it. Overrides of
// OpenPanel and ClosePanel run the base first, so the show or hide hook has
// already run when their own work begins.
#include "engine/core/Component.h"
#include "game/gameplay/TransformEx.h"

class BasePanel : public engine::Component {
public:
    virtual void OpenPanel() {
        m_IsShowing = true;
        TransformEx::SetActiveEx(gameObject(), true);
        OnShowPanel();
    }
    virtual void ClosePanel() {
        m_IsShowing = false;
        TransformEx::SetActiveEx(gameObject(), false);
        OnHidePanel();
    }
    virtual void OnShowPanel() {}
    virtual void OnHidePanel() {}

    bool m_IsShowing = false;
};
