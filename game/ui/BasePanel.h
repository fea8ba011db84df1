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
        ++openings_;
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

    // How often the panel was opened; what one opening asked for is void in the next.
    unsigned Openings() const { return openings_; }

    bool m_IsShowing = false;

private:
    unsigned openings_ = 0;
};
