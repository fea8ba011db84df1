#pragma once
// The GL side of the widgets: turns a layout into overlay quads (images as
// tinted sprites or rounded colour rectangles, labels as rasterised text)
// and keeps the textures that takes. A label is rasterised only when its
// text or its pixel size changes; a sprite's texture is made when it is
// first drawn. Textures of destroyed labels and unloaded sprites are freed
// on the next paint. Lives only while the renderer's GL context does.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/render/FontFace.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/TextTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {
class FontLibrary;
}

namespace engine::ui {

class WidgetPainter {
public:
    // Without a font face labels are not drawn (the face was logged missing).
    explicit WidgetPainter(const std::optional<FontFace>& face);
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Queues every widget of `layout`, back to front. The layout is in
    // screen pixels; the overlay's canvas may differ in size.
    void paint(const CanvasLayout& layout, Vec2 screenSize, Vec2 overlaySize, OverlayPass& overlay);

    // The GL context was lost: every texture goes; labels are rasterised
    // and sprites uploaded again as they are next painted.
    void dropTextures();

    // How many times a label was rasterised since this painter was made.
    size_t rasterisations() const { return rasterisations_; }
    FontLibrary* fonts() const { return fonts_.get(); }

private:
    struct Label {
        Handle<Text> owner;
        TextTexture texture;
    };
    struct SpriteTexture {
        Handle<Sprite> sprite;
        Texture texture;
    };
    const Texture* textureOf(Sprite& sprite);
    const TextTexture* labelOf(Text& text, int pixelSize);
    void freeUnused();

    std::unique_ptr<FontLibrary> fonts_;
    // By handle slot; an entry whose handle went null is stale.
    std::unordered_map<uint32_t, Label> labels_;
    std::unordered_map<uint32_t, SpriteTexture> sprites_;
    size_t rasterisations_ = 0;
};

}  // namespace engine::ui
