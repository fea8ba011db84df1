#pragma once
// What a desktop player sees of the desktop host's simulated ads, and how
// they close them (an engine system; the app adds it before the widgets'
// system so an ad is hit before the panels beneath it).
//
// While a full-screen ad shows, every press is taken: the game beneath sees
// nothing. A press released on the ad's round close button (top right)
// closes it early, so the game hears that it was not watched. A press
// released on a native or banner placeholder's close mark closes that
// placeholder as the player would. Everything else reaches the game.
// Hit testing needs no renderer, so headless scripts close ads through the
// real input path.
//
// Drawing: with a renderer attached, after the widgets: the native and
// banner placeholders, the full-screen ad (veil, card, countdown, close
// button), then the notices and toasts.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/render/FontFace.h"
#include "engine/render/OverlayDrawer.h"

namespace engine {
class Renderer;
}

class DesktopHostLayout;

class DesktopHostView final : public engine::EngineSystem, private engine::OverlayDrawer {
public:
    DesktopHostView();
    ~DesktopHostView() override;
    DesktopHostView(const DesktopHostView&) = delete;
    DesktopHostView& operator=(const DesktopHostView&) = delete;

    bool takePointerPress(engine::Vec2 screen) override;
    void pointerReleased(engine::Vec2 screen) override;
    void reset() override;

    // Draws through `renderer` from its next frame on; the font as the
    // widgets find theirs. Detach (or destroy this system) before the
    // renderer and its GL context go: the label textures are freed here.
    void attachRenderer(engine::Renderer& renderer, const std::string& fontPattern = engine::FontFace::defaultPattern);
    void detachRenderer();

    // How many times a label was rasterised since the renderer was attached.
    size_t rasterisations() const;

    // The label textures, kept while a renderer is attached (drawing's own).
    class Labels;

private:
    void drawOverlay(engine::OverlayPass& overlay) override;
    void contextLost() override;
    // Where the installed host's pictures are now, or nothing without a host.
    static std::optional<DesktopHostLayout> currentLayout();

    bool closeButtonHeld_ = false;
    std::optional<std::string> closeMarkHeld_;  // the kind of placeholder
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<Labels> labels_;
};
