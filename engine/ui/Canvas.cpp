/*
 * Keeps the engine context's list of enabled canvases, in enabling order, and works out the factor
 * between canvas units and screen pixels. Canvases enter and leave the list themselves through
 * onEnable(), onDisable() and the destructor, so it holds no destroyed canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/EngineContext.h"

namespace engine::ui {
namespace {

struct Canvases {
    std::vector<Canvas*> all;
};

std::vector<Canvas*>& registry() { return context().part<Canvases>().all; }

void unregister(Canvas* canvas) {
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), canvas), all.end());
}

}  // namespace

Canvas::~Canvas() { unregister(this); }

float Canvas::scaleFactor(Vec2 screen, Vec2 reference) {
    if (reference.x <= 0 || reference.y <= 0) return 1;
    // A 1536x2048 screen with reference 1080x1920 gives min(1.42, 1.07) = 1.07: the height fits.
    // An empty screen gives 0, replaced by 1 because canvasSize() divides by the result.
    const float factor = std::min(screen.x / reference.x, screen.y / reference.y);
    return factor > 0 ? factor : 1;
}

const std::vector<Canvas*>& Canvas::enabledCanvases() { return registry(); }

void Canvas::onEnable() {
    auto& all = registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Canvas::onDisable() { unregister(this); }

}  // namespace engine::ui
