/*
 * Turns pointer events into button presses and gives the painter a layout to draw. Hit tests and
 * draws lay the canvases out afresh, so press, move and release are each judged against the
 * widgets as they stand at that moment. A press on an interactable button leaves it in held_,
 * which the move, release and draw steps share until the release or reset() clears it.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/WidgetPainter.h"

namespace engine::ui {
namespace {

Vec2 screenSize() { return {Screen::width(), Screen::height()}; }

}  // namespace

UISystem::UISystem() = default;

UISystem::~UISystem() { detachRenderer(); }

CanvasLayout UISystem::currentLayout() { return CanvasLayout(screenSize()); }

std::optional<Vec2> UISystem::screenCenterOf(const GameObject* widget) {
    const CanvasLayout layout = currentLayout();
    if (const PlacedWidget* placed = layout.find(widget)) return placed->screenCenter();
    return std::nullopt;
}

// `caught` reports any target, even with no enabled button at or above it, so a plain panel takes
// the press while the result is null.
Button* UISystem::buttonAt(const CanvasLayout& layout, Vec2 screen, bool* caught) {
    GameObject* target = layout.topmostTarget(screen);
    if (caught) *caught = target != nullptr;
    // The press belongs to the nearest button at or above the target.
    for (Transform* t = target ? target->transform() : nullptr; t; t = t->parent()) {
        if (Button* button = t->gameObject()->getComponent<Button>(); button && button->enabled()) return button;
    }
    return nullptr;
}

bool UISystem::takePointerPress(Vec2 screen) {
    held_.reset();
    pointerOverHeld_ = false;
    bool caught = false;
    Button* button = buttonAt(currentLayout(), screen, &caught);
    if (!caught) return false;
    // A non-interactable button still takes the press but is not held, so its release clicks
    // nothing.
    if (button && button->interactable) {
        held_ = button;
        pointerOverHeld_ = true;
    }
    return true;
}

void UISystem::pointerMoved(Vec2 screen) {
    if (held_) pointerOverHeld_ = buttonAt(currentLayout(), screen) == held_.get();
}

void UISystem::pointerReleased(Vec2 screen) {
    // The held state is cleared before click(), so code run by the click already finds no button
    // held.
    Handle<Button> button = held_;
    held_.reset();
    pointerOverHeld_ = false;
    // click() itself refuses a button made non-interactable or hidden meanwhile.
    if (button && buttonAt(currentLayout(), screen) == button.get()) button->click();
}

void UISystem::reset() {
    held_.reset();
    pointerOverHeld_ = false;
}

void UISystem::attachRenderer(Renderer& renderer, const std::string& fontPattern) {
    detachRenderer();
    renderer_ = &renderer;
    painter_ = std::make_unique<WidgetPainter>(FontFace::locate(fontPattern));
    renderer.addOverlayDrawer(this);
}

void UISystem::detachRenderer() {
    // Does nothing when not attached, so the destructor can follow an explicit detach.
    if (!renderer_) return;
    renderer_->removeOverlayDrawer(this);
    renderer_ = nullptr;
    painter_.reset();
}

void UISystem::contextLost() {
    if (painter_) painter_->dropTextures();
}

void UISystem::drawOverlay(OverlayPass& overlay) {
    if (!painter_) return;
    const CanvasLayout layout(screenSize(), heldButtonLooksPressed() ? held_.get() : nullptr);
    painter_->paint(layout, screenSize(), renderer_->canvasSize(), overlay);
}

}  // namespace engine::ui
