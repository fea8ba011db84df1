#pragma once
// The user-interface system: pointer presses on widgets and drawing them.
//
// A press whose topmost raycast target (see CanvasLayout) is under the
// pointer is taken: no collider sees it or the rest of its gesture. If the
// target is a button, or lies inside one, that button is held: it shows its
// pressed look while the pointer stays over it, and clicks when the pointer
// is released over it (a drag off and back on still clicks). Hit testing
// needs no renderer, so headless play and tests press buttons through the
// real input path.
//
// Drawing: with a renderer attached, the widgets are drawn in the renderer's
// overlay pass, after the 3D scene, in the frame's rendering phase.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/render/FontFace.h"
#include "engine/render/OverlayDrawer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayout.h"

namespace engine {
class Renderer;
}

namespace engine::ui {

class WidgetPainter;

class UISystem final : public EngineSystem, private OverlayDrawer {
public:
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    bool takePointerPress(Vec2 screen) override;
    void pointerMoved(Vec2 screen) override;
    void pointerReleased(Vec2 screen) override;
    void reset() override;

    // Draws the widgets through `renderer` from its next frame on. The font
    // is $CINCH_FONT when set, else fontconfig's match for `fontPattern`.
    // Detach (or destroy this system) before the renderer and its GL context
    // go: the painter's textures are freed here.
    void attachRenderer(Renderer& renderer, const std::string& fontPattern = FontFace::defaultPattern);
    void detachRenderer();
    // Null while no renderer is attached.
    WidgetPainter* painter() const { return painter_.get(); }

    // The button a press holds, while the pointer is down.
    Button* heldButton() const { return held_.get(); }
    bool heldButtonLooksPressed() const { return held_ && pointerOverHeld_; }

    // The widgets as they are on the screen now (hit-test geometry, no pressed look).
    static CanvasLayout currentLayout();
    // Where to press a widget: the centre of its rectangle in screen
    // pixels; nothing when it is not on a canvas or not active.
    static std::optional<Vec2> screenCenterOf(const GameObject* widget);

private:
    void drawOverlay(OverlayPass& overlay) override;
    void contextLost() override;
    // The button that a press at `screen` lands on, or null.
    static Button* buttonAt(const CanvasLayout& layout, Vec2 screen, bool* caught = nullptr);

    Handle<Button> held_;
    bool pointerOverHeld_ = false;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<WidgetPainter> painter_;
};

}  // namespace engine::ui
