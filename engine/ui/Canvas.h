#pragma once
// The root of a widget tree. A root canvas (no canvas above it) fills the
// screen: its widgets are laid out in canvas units, the pixels of a portrait
// reference resolution, scaled by one factor so that the whole reference area
// stays visible. It matches the width or the height, whichever fits: on a
// narrower screen (9:19.5) the canvas is the reference width and taller, on a
// wider one (3:4) it is the reference height and wider, so stretched
// backgrounds fill the screen and centred content never leaves it.
//
// A root canvas keeps its controls out of the screen's insets (a notch, a
// home indicator, the host's banner slot): its layout already keeps
// topClearance and bottomClearance canvas units clear at those edges, and
// where an inset is deeper, every widget anchored to that edge of the
// screen-filling part of the tree (the canvas and the objects without a
// WidgetRect under it, such as panels) moves away from the edge by the
// difference. Widgets stretched between the edges (backgrounds) stay.
//
// A canvas on an object inside another canvas (a panel's root) keeps its
// layout in its parent but draws as its own layer: layers draw in ascending
// sortOrder, ties in the order they are found (root canvases in enabling
// order, each followed by its nested canvases depth first). That is how one
// panel is put above another whatever their places in the hierarchy.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Canvas final : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    int sortOrder = 0;
    float topClearance = 0;
    float bottomClearance = 0;

    ~Canvas() override;

    // Screen pixels per canvas unit: min(screen.x / reference.x, screen.y / reference.y).
    static float scaleFactor(Vec2 screen, Vec2 reference);
    // The root canvas's extent in canvas units for this screen.
    static Vec2 canvasSize(Vec2 screen, Vec2 reference) { return screen / scaleFactor(screen, reference); }

    // Every canvas enabled on an active object, in enabling order.
    static const std::vector<Canvas*>& enabledCanvases();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine::ui
