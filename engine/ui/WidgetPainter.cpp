/*
 * Walks a layout back to front and adds up to two overlay quads per widget: its image, then its
 * label, so text lies over a picture on the same object. QuadMapper carries rectangles from widget
 * space through screen pixels to overlay units. Textures come from two caches keyed by handle
 * slot, filled on demand while painting and swept of dead owners at the start of each paint.
 */
#include "engine/ui/WidgetPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FontLibrary.h"
#include "engine/render/OverlayQuad.h"
#include "engine/ui/Image.h"

namespace engine::ui {
namespace {

glm::vec4 toVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

// Maps a rectangle of a widget's own space to an overlay quad: the overlay
// counts from the top left in its canvas units and turns clockwise.
class QuadMapper {
public:
    // The first two columns of toScreen are the widget's axes in screen pixels: their lengths are
    // the scale, the first one's angle the rotation. A quarter turn anticlockwise has axisX along
    // (0, 1), so atan2 gives pi/2 and the overlay, turning clockwise, gets -pi/2.
    QuadMapper(const PlacedWidget& widget, Vec2 screenSize, Vec2 overlaySize)
        : widget_(widget), screenHeight_(screenSize.y), toOverlay_(overlaySize / screenSize) {
        const Vec2 axisX(widget.toScreen[0]), axisY(widget.toScreen[1]);
        scale_ = Vec2(glm::length(axisX), glm::length(axisY));
        rotation_ = -std::atan2(axisX.y, axisX.x);
    }

    OverlayQuad quad(Vec2 localMin, Vec2 localMax) const {
        // The centre is mapped, as it stays put under rotation, and the unrotated corner is found
        // from it. On a 1000 x 2000 screen with a 500 x 1000 overlay, a 100 pixel square centred
        // at (500, 1500) becomes size 50 at (225, 225).
        const Vec2 center = widget_.screenPoint((localMin + localMax) * 0.5f);
        OverlayQuad quad;
        quad.size = (localMax - localMin) * scale_ * toOverlay_;
        quad.position = Vec2(center.x, screenHeight_ - center.y) * toOverlay_ - quad.size * 0.5f;
        quad.rotation = rotation_;
        // Under uneven scale the smaller axis decides.
        return quad;
    }
    // A length in the widget's units (a corner radius) in overlay units.
    float length(float local) const { return local * std::min(scale_.x, scale_.y) * toOverlay_.x; }

private:
    // A reference, so a mapper must not outlive the layout it was made from.
    const PlacedWidget& widget_;
    float screenHeight_;
    Vec2 toOverlay_;
    Vec2 scale_;
    float rotation_;
};

}  // namespace

WidgetPainter::WidgetPainter(const std::optional<FontFace>& face) {
    if (face) fonts_ = std::make_unique<FontLibrary>(*face);
}

WidgetPainter::~WidgetPainter() = default;

void WidgetPainter::paint(const CanvasLayout& layout, Vec2 screenSize, Vec2 overlaySize, OverlayPass& overlay) {
    // Must come before the first quad is added: quads point at textures inside the caches. Later
    // insertions are harmless, as unordered_map does not move its elements.
    freeUnused();
    for (const PlacedWidget& widget : layout.widgets()) {
        const QuadMapper mapper(widget, screenSize, overlaySize);
        if (Image* image = widget.object->getComponent<Image>(); image && image->enabled()) {
            OverlayQuad quad = mapper.quad(widget.min, widget.max);
            quad.color = toVec4(image->color);
            quad.cornerRadius = mapper.length(image->cornerRadius);
            if (Sprite* sprite = image->sprite.get()) quad.texture = textureOf(*sprite);
            overlay.add(quad);
        }
        Text* text = widget.object->getComponent<Text>();
        if (!text || !text->enabled()) continue;
        // A font size of 48 at canvas scale 0.5 gives 24 pixels; tiny results are held at 1.
        const int pixelSize = std::max(1, int(std::lround(text->fontSize * widget.canvasScale)));
        const TextTexture* label = labelOf(*text, pixelSize);
        if (!label || label->empty()) continue;
        // The label was rasterised for the canvas scale: one texel per screen
        // pixel at transform scale 1.
        const Vec2 size = Vec2(label->size()) / widget.canvasScale;
        // A label larger than its rectangle overhangs: 120 units centred in -50 to 50 starts at
        // -60.
        Vec2 min(0, (widget.min.y + widget.max.y - size.y) * 0.5f);
        switch (text->align) {
            case TextAlign::Left: min.x = widget.min.x; break;
            case TextAlign::Center: min.x = (widget.min.x + widget.max.x - size.x) * 0.5f; break;
            case TextAlign::Right: min.x = widget.max.x - size.x; break;
        }
        OverlayQuad quad = mapper.quad(min, min + size);
        quad.color = toVec4(text->color);
        quad.texture = &label->texture();
        overlay.add(quad);
    }
}

const Texture* WidgetPainter::textureOf(Sprite& sprite) {
    if (sprite.pixels().empty()) return nullptr;
    auto [it, added] = sprites_.try_emplace(sprite.handleSlot());
    SpriteTexture& entry = it->second;
    // A slot may by now belong to another sprite, so a found entry counts only if its handle still
    // gives this one.
    if (added || entry.sprite.get() != &sprite) entry = {&sprite, Texture(sprite.pixels())};
    return &entry.texture;
}

const TextTexture* WidgetPainter::labelOf(Text& text, int pixelSize) {
    if (!fonts_) return nullptr;
    auto it = labels_.find(text.handleSlot());
    if (it == labels_.end() || it->second.owner.get() != &text) {
        // emplace() leaves an existing key alone, so an entry of a former owner has to be erased
        // first.
        labels_.erase(text.handleSlot());
        it = labels_.emplace(text.handleSlot(), Label{&text, TextTexture(*fonts_)}).first;
    }
    // Clearing a label to empty text is not counted as a rasterisation.
    if (it->second.texture.set(text.text(), pixelSize) && !text.text().empty()) ++rasterisations_;
    return &it->second.texture;
}

void WidgetPainter::dropTextures() {
    // The font library and the count stay; only textures depend on the GL context.
    labels_.clear();
    sprites_.clear();
}

void WidgetPainter::freeUnused() {
    std::erase_if(labels_, [](const auto& entry) { return !entry.second.owner; });
    std::erase_if(sprites_, [](const auto& entry) { return !entry.second.sprite; });
}

}  // namespace engine::ui
