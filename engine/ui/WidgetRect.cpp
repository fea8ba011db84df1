/*
 * Resolves anchors, pivot and size against a parent's size. With a parent 1000 wide, anchors 0 and
 * 1, a centred pivot and sizeDelta -40, the width is 960 and min is 20.
 */
#include "engine/ui/WidgetRect.h"

namespace engine::ui {

WidgetRect::Placement WidgetRect::placeIn(Vec2 parentSize) const {
    const Vec2 boxMin = parentSize * anchorMin;
    const Vec2 boxSize = parentSize * (anchorMax - anchorMin);
    Placement placement;
    placement.size = boxSize + sizeDelta;
    placement.pivot = pivot;
    const Vec2 pivotPoint = boxMin + boxSize * pivot + anchoredPosition;
    placement.min = pivotPoint - placement.size * pivot;
    return placement;
}

}  // namespace engine::ui
