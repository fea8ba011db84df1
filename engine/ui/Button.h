#pragma once
// A pressable widget. Click handlers run, in the order they were added, when
// a press that began on the button is released on it while it is interactable.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

class Button : public Component {
public:
    bool interactable = true;

    void addClickListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
    void removeAllListeners() { listeners_.clear(); }
    // Runs the click handlers (the pointer path and scripted clicks end here).
    void click();

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine::ui
