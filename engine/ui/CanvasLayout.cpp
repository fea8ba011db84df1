/*
 * The constructor lays out the trees of all root canvases in one pass, parents before children,
 * and leaves a flat list in drawing order that find() and topmostTarget() search. Each canvas
 * collects its widgets in a layer of its own; the layers are then sorted and joined. Every
 * widget's matrix builds on its parent's and maps its local units straight to screen pixels. The
 * result is a snapshot with bare object pointers, so it must be built anew after the tree changes.
 */
#include "engine/ui/CanvasLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetRect.h"

namespace engine::ui {
namespace {

glm::mat3 translation(Vec2 t) {
    // glm matrices are indexed by column, so m[2] is the translation.
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1);
    return m;
}

// Counter-clockwise on the screen (y up), like a turn about the local Z axis.
glm::mat3 rotation(float radians) {
    glm::mat3 m(1.0f);
    const float c = std::cos(radians), s = std::sin(radians);
    m[0] = glm::vec3(c, s, 0);
    m[1] = glm::vec3(-s, c, 0);
    return m;
}

glm::mat3 scaling(Vec2 s) {
    glm::mat3 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

// The turn about local Z; turns about X and Y have no meaning on a flat canvas.
float zRotation(const Transform& transform) {
    // The turned X axis is projected onto the canvas and its angle taken: 90° about Z turns it to
    // (0, 1, 0), and atan2(1, 0) gives 90° in radians.
    const Vec3 x = transform.localRotation() * Vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

// A disabled canvas above does not count, just as place() opens no layer for one, so each enabled
// canvas is either a root or nested, never both.
bool isRootCanvas(const Canvas* canvas) {
    for (Transform* t = canvas->transform()->parent(); t; t = t->parent()) {
        if (const Canvas* above = t->gameObject()->getComponent<Canvas>(); above && above->enabled()) return false;
    }
    return true;
}

template <class T>
T* enabledComponent(const GameObject* object) {
    T* component = object->getComponent<T>();
    return component && component->enabled() ? component : nullptr;
}

bool catchesPresses(const GameObject* object) {
    if (const Image* image = enabledComponent<Image>(object); image && image->raycastTarget) return true;
    if (const Text* text = enabledComponent<Text>(object); text && text->raycastTarget) return true;
    return enabledComponent<Button>(object) != nullptr;
}

}  // namespace

bool PlacedWidget::contains(Vec2 screen) const {
    if (std::abs(glm::determinant(toScreen)) < 1e-12f) return false;  // scaled to nothing
    // Taking the point back into the widget's own units makes the rectangle upright again, so the
    // plain range test also holds for turned and scaled widgets. The edges count as inside.
    const Vec2 local(glm::inverse(toScreen) * glm::vec3(screen, 1));
    return local.x >= min.x && local.x <= max.x && local.y >= min.y && local.y <= max.y;
}

CanvasLayout::CanvasLayout(Vec2 screenSize, const Button* pressed) : pressed_(pressed) {
    for (Canvas* canvas : Canvas::enabledCanvases()) {
        if (!isRootCanvas(canvas)) continue;
        // A root canvas fills the screen; its own rect and pose are not used.
        PlacedWidget root;
        root.object = canvas->gameObject();
        root.canvasScale = Canvas::scaleFactor(screenSize, canvas->referenceResolution);
        root.max = screenSize / root.canvasScale;
        root.toScreen = scaling(Vec2(root.canvasScale));
        const ScreenInsets insets = Screen::insets();
        // Insets are in pixels, clearances in canvas units. An inset of 120 pixels at scale 1.5 is
        // 80 units; with a clearance of 50 the widgets shift by 30. Both shifts are overwritten
        // for each root canvas, so they must be set before its children are placed.
        bottomShift_ = std::max(0.0f, insets.bottom / root.canvasScale - canvas->bottomClearance);
        topShift_ = std::max(0.0f, insets.top / root.canvasScale - canvas->topClearance);
        layers_.push_back({canvas->sortOrder, {root}});
        // Layers are passed by index, since a nested canvas appends to layers_ and may move its
        // elements.
        placeChildren(root, layers_.size() - 1, true);
    }
    // The sort must be stable: equal sortOrders keep the order in which the layers were found.
    std::stable_sort(layers_.begin(), layers_.end(),
                     [](const Layer& a, const Layer& b) { return a.sortOrder < b.sortOrder; });
    for (Layer& layer : layers_) widgets_.insert(widgets_.end(), layer.widgets.begin(), layer.widgets.end());
    layers_.clear();
}

void CanvasLayout::placeChildren(const PlacedWidget& parent, size_t layer, bool parentFillsScreen) {
    const Transform* transform = parent.object->transform();
    for (size_t i = 0; i < transform->childCount(); ++i) {
        place(transform->child(i)->gameObject(), parent, layer, parentFillsScreen);
    }
}

void CanvasLayout::place(GameObject* object, const PlacedWidget& parent, size_t layer, bool parentFillsScreen) {
    // An inactive object takes its whole subtree out of the layout.
    if (!object->activeSelf()) return;
    if (const Canvas* nested = enabledComponent<Canvas>(object)) {
        layers_.push_back({nested->sortOrder, {}});
        // Only this call's copy of the index changes, so the object and its descendants go to the
        // new layer while its siblings stay in the old one.
        layer = layers_.size() - 1;
    }
    const Vec2 parentSize = parent.max - parent.min;
    const WidgetRect* rect = object->getComponent<WidgetRect>();
    WidgetRect::Placement placement = rect ? rect->placeIn(parentSize) : WidgetRect::Placement{{0, 0}, parentSize};
    if (rect && parentFillsScreen) {
        // Both anchors must lie on the same edge; a widget stretched from 0 to 1 matches neither
        // test and stays.
        if (rect->anchorMin.y == 0 && rect->anchorMax.y == 0) placement.min.y += bottomShift_;
        if (rect->anchorMin.y == 1 && rect->anchorMax.y == 1) placement.min.y -= topShift_;
    }

    const Transform& transform = *object->transform();
    Vec2 scale(transform.localScale());
    const Button* button = object->getComponent<Button>();
    // Without the null test, an object that has no Button would match a null pressed_ and
    // dereference it.
    if (pressed_ && button == pressed_) scale *= pressed_->pressedScale;

    PlacedWidget widget;
    widget.object = object;
    widget.canvasScale = parent.canvasScale;
    // Local coordinates have their origin at the pivot, so that turns and scales act about it:
    // size 200x100 with pivot (0.5, 0.5) spans (-100, -50) to (100, 50).
    widget.min = -placement.size * placement.pivot;
    widget.max = placement.size * (Vec2(1) - placement.pivot);
    // Read from right to left: scale, turn, move the pivot to its place measured from the parent's
    // lower left corner, then apply the parent's own matrix.
    widget.toScreen = parent.toScreen * translation(parent.min + placement.pivotPoint()) *
                      rotation(zRotation(transform)) * scaling(scale);
    layers_[layer].widgets.push_back(widget);
    // Below a WidgetRect the flag is off, because those children already move with their parent
    // and would otherwise be shifted twice.
    placeChildren(widget, layer, parentFillsScreen && !rect);
}

const PlacedWidget* CanvasLayout::find(const GameObject* object) const {
    for (const PlacedWidget& widget : widgets_) {
        if (widget.object == object) return &widget;
    }
    return nullptr;
}

GameObject* CanvasLayout::topmostTarget(Vec2 screen) const {
    // Backwards through the drawing order, so the widget drawn last wins. Widgets that catch no
    // presses let the point through, and a child reaching outside its parent's rectangle can still
    // be hit there.
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        if (catchesPresses(it->object) && it->contains(screen)) return it->object;
    }
    return nullptr;
}

}  // namespace engine::ui
