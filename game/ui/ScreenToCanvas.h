#pragma once
// Where a screen point (pixels, bottom left origin) lies for a widget
// anchored in the centre of its parent: canvas units from the screen's
// centre, scaled as the widget's root canvas scales. For widgets that follow
// something in the world (the tutorial hand, the pairing numbers).
#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

inline engine::Vec2 ScreenToCanvas(const engine::Transform& widget, engine::Vec2 screenPoint) {
    const engine::Vec2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
    const engine::ui::Canvas* canvas = nullptr;  // the root canvas sets the scale
    for (const engine::Transform* t = &widget; t; t = t->parent()) {
        if (auto* found = t->gameObject()->getComponent<engine::ui::Canvas>()) canvas = found;
    }
    const engine::Vec2 reference = canvas ? canvas->referenceResolution : engine::Vec2(1080, 1920);
    return (screenPoint - screen * 0.5f) / engine::ui::Canvas::scaleFactor(screen, reference);
}
