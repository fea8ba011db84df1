#pragma once
// A pressable widget. Click handlers run, in the order they were added, when
// a press that began on the button is released on it while it is interactable.
// The press lands on the button when the topmost raycast target under the
// pointer is the button's object or lies inside it (its picture, its label
// if that is a target); the button's own rectangle is a target even without
// a picture. A non-interactable button still takes the press: nothing under
// it sees one. So a cover that must block a button (a lock mark) is either a
// raycast-target image drawn above it that is not its child, or, as a child,
// carries a non-interactable Button of its own, which is nearer the press.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

class Button : public Component {
public:
    bool interactable = true;
    // The pressed look: the button and its contents drawn at this scale
    // about its pivot while the pointer holds it.
    float pressedScale = 0.94f;

    void addClickListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
    void removeAllListeners() { listeners_.clear(); }
    // Runs the click handlers (the pointer path and scripted clicks end here).
    void click();

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine::ui
