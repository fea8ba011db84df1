#pragma once
// Where every widget is on the screen this moment: the canvases' trees
// walked depth first (an object before its children, children in order),
// objects inactive in the hierarchy left out with their subtrees, layers of
// nested canvases ordered by sort order (see Canvas.h). The list runs back to
// front: drawing goes forwards, hit testing backwards. Made afresh for each
// use; a screen of widgets is a few dozen objects.
#include <vector>

#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Button;

struct PlacedWidget {
    GameObject* object = nullptr;
    // The widget's rectangle in its own space: canvas units from its pivot.
    Vec2 min{0}, max{0};
    // Its own space to screen pixels (origin bottom left): the parents'
    // placements, scales and Z rotations, and the canvas scale.
    glm::mat3 toScreen{1.0f};
    // Screen pixels per canvas unit of its root canvas (text is rasterised
    // at its size in canvas units times this).
    float canvasScale = 1;

    Vec2 screenPoint(Vec2 local) const { return Vec2(toScreen * glm::vec3(local, 1)); }
    Vec2 screenCenter() const { return screenPoint((min + max) * 0.5f); }
    bool contains(Vec2 screen) const;
};

class CanvasLayout {
public:
    // `pressed` (a held button) is drawn at its pressed scale; hit tests
    // leave it out so that a press near the edge still counts on release.
    explicit CanvasLayout(Vec2 screenSize, const Button* pressed = nullptr);

    const std::vector<PlacedWidget>& widgets() const { return widgets_; }
    const PlacedWidget* find(const GameObject* object) const;
    // The topmost object under the point that catches presses: an enabled
    // raycast-target Image or Text, or an enabled Button's own rectangle.
    GameObject* topmostTarget(Vec2 screen) const;

private:
    struct Layer {
        int sortOrder;
        std::vector<PlacedWidget> widgets;
    };
    // parentFillsScreen: the parent is the root canvas or fills it (no WidgetRect on the way).
    void placeChildren(const PlacedWidget& parent, size_t layer, bool parentFillsScreen);
    void place(GameObject* object, const PlacedWidget& parent, size_t layer, bool parentFillsScreen);

    const Button* pressed_;
    // How far widgets anchored to the screen's bottom and top edges move in,
    // in canvas units of the root canvas being placed.
    float bottomShift_ = 0;
    float topShift_ = 0;
    std::vector<Layer> layers_;
    std::vector<PlacedWidget> widgets_;
};

}  // namespace engine::ui
