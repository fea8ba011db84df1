#pragma once
// Show and hide for the widgets a panel refers to. A reference the scene
// left unset is skipped, so a content mistake costs a missing widget, not
// the game.
#include "engine/core/Component.h"
#include "game/gameplay/TransformEx.h"

inline void ShowWidget(engine::GameObject* object, bool show) { TransformEx::SetActiveEx(object, show); }

inline void ShowWidget(engine::Component* widget, bool show) {
    if (widget) TransformEx::SetActiveEx(widget->gameObject(), show);
}
