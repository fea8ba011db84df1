#pragma once
// Where a widget sits in its parent widget's rectangle, in canvas units.
// The anchors are fractions of the parent's rectangle ((0, 0) bottom left,
// (1, 1) top right). The widget's rectangle is the anchors' box grown by
// sizeDelta, and its pivot lies anchoredPosition away from the pivot's spot
// in that box; with both anchors at one point sizeDelta is simply the size.
//
// Layout only: the object's Transform adds its local scale and its rotation
// about Z, both about the pivot (the countdown digit grows, the dial needle
// turns), and its local position is not used. An object under a canvas
// without a WidgetRect fills its parent.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class WidgetRect final : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100};

    struct Placement {
        Vec2 min{0};  // bottom-left corner, from the parent's bottom-left corner
        Vec2 size{0};
        Vec2 pivot{0.5f};
        Vec2 pivotPoint() const { return min + size * pivot; }
        Vec2 max() const { return min + size; }
    };
    // This widget's rectangle inside a parent rectangle of `parentSize`.
    Placement placeIn(Vec2 parentSize) const;
};

}  // namespace engine::ui
