#include "engine/ui/Button.h"

namespace engine::ui {

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A handler may add listeners or destroy the button.
    auto listeners = listeners_;
    for (auto& handler : listeners) handler();
}

}  // namespace engine::ui
