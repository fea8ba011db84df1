/*
 * Draws the current host's simulated ads and notices into the renderer's overlay, and turns
 * pointer presses and releases into closes. Each press, release and frame builds a fresh
 * DesktopHostLayout from the host's overlay and the screen size, so hit testing and drawing work
 * from the same geometry. A press only notes which close control is held; the release checks the
 * position again before it closes anything. Drawing goes through Painter, which scales canvas
 * units to the overlay and takes its text from Labels, a cache that lives as long as a renderer is
 * attached.
 */
#include "game/host/DesktopHostView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/OverlayQuad.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextTexture.h"
#include "game/host/DesktopHost.h"
#include "game/host/DesktopHostLayout.h"

namespace {

using engine::Vec2;
using engine::Vec4;

const Vec4 kVeil{0.02f, 0.03f, 0.05f, 0.82f};
const Vec4 kCard{0.97f, 0.97f, 0.98f, 1};
const Vec4 kTitle{0.13f, 0.14f, 0.17f, 1};
const Vec4 kSubtitle{0.42f, 0.44f, 0.49f, 1};
const Vec4 kCountdown{1.0f, 0.53f, 0.1f, 1};
const Vec4 kCloseButton{0.93f, 0.93f, 0.95f, 0.95f};
const Vec4 kCloseCross{0.13f, 0.14f, 0.17f, 1};
const Vec4 kPlaceholder{0.16f, 0.18f, 0.22f, 0.9f};
const Vec4 kPlaceholderText{0.9f, 0.92f, 0.95f, 1};
const Vec4 kCloseMark{0.4f, 0.42f, 0.47f, 1};
const Vec4 kNotice{0.05f, 0.05f, 0.06f, 0.8f};
const Vec4 kNoticeText{1, 1, 1, 1};

// Font sizes in canvas units.
constexpr float kTitleSize = 110;
constexpr float kSubtitleSize = 40;
constexpr float kCountdownSize = 240;
constexpr float kCaptionSize = 40;
constexpr float kBannerTextSize = 34;
constexpr float kNativeTitleSize = 40;
constexpr float kNativeSubtitleSize = 30;
constexpr float kNoticeSize = 40;
constexpr float kNoticePadding = 48;

Vec2 screenSize() { return {engine::Screen::width(), engine::Screen::height()}; }

// The whole seconds a player reads on the countdown: 5 until a full second
// has gone, never 0 while the ad still shows.
int wholeSecondsLeft(float secondsLeft) { return std::max(1, int(std::ceil(secondsLeft - 1e-4f))); }

}  // namespace

// The labels rasterised for the current frame, by text and pixel size. Those
// a frame did not use are freed after it, so a countdown keeps only its
// current number.
class DesktopHostView::Labels {
public:
    // Without a font fonts_ stays null and get returns null each time, so the shapes are still
    // painted, only without text.
    explicit Labels(const std::optional<engine::FontFace>& face) {
        if (face) fonts_ = std::make_unique<engine::FontLibrary>(*face);
    }

    // Null without a font or for text the font cannot draw.
    const engine::TextTexture* get(const std::string& text, int pixelSize) {
        if (!fonts_) return nullptr;
        // The key holds the pixel size too, so a resized screen gets new textures. added is true
        // only for a new key, so a text is rasterised once; one that came out empty stays cached
        // as empty and is not tried again while it is in use. Map nodes do not move, so the
        // returned pointer survives later get calls, until the entry is erased.
        auto [entry, added] = labels_.try_emplace({text, pixelSize}, Label{engine::TextTexture(*fonts_), true});
        entry->second.used = true;
        if (added && entry->second.texture.set(text, pixelSize)) ++rasterisations_;
        return entry->second.texture.empty() ? nullptr : &entry->second.texture;
    }

    void clear() { labels_.clear(); }

    void freeUnused() {
        // Erases what was not asked for since the last call, then clears the marks for the next
        // frame. When a countdown goes from 5 to 4, the first frame showing "4" never asks for
        // "5", so "5" is freed at the end of that frame. A label drawn in this frame lasts at
        // least until the end of the next.
        std::erase_if(labels_, [](const auto& entry) { return !entry.second.used; });
        for (auto& [key, label] : labels_) label.used = false;
    }

    size_t rasterisations() const { return rasterisations_; }

private:
    struct Label {
        engine::TextTexture texture;
        bool used;
    };
    // Declared before labels_, so it is destroyed after the textures that were built from it.
    std::unique_ptr<engine::FontLibrary> fonts_;
    std::map<std::pair<std::string, int>, Label> labels_;
    size_t rasterisations_ = 0;
};

namespace {

// Queues canvas-unit shapes and labels into an overlay whose canvas may have
// another size than the screen (off-screen frames of their own size).
class Painter {
public:
    // Keeps references to the layout and the overlay, so a Painter must not outlive the
    // drawOverlay call that made it. The ratio is per axis: a canvas 1080 wide on an overlay 540
    // wide gives 0.5 for x.
    Painter(const DesktopHostLayout& layout, Vec2 overlaySize, engine::OverlayPass& overlay,
            DesktopHostView::Labels* labels)
        : layout_(layout), toOverlay_(overlaySize / layout.canvasSize()), overlay_(overlay), labels_(labels) {}

    void box(const DesktopHostLayout::Box& box, Vec4 color, float cornerRadius = 0) {
        engine::OverlayQuad quad;
        quad.position = box.min * toOverlay_;
        quad.size = box.size() * toOverlay_;
        quad.color = color;
        // The radius is a single number, so it takes the horizontal ratio.
        quad.cornerRadius = cornerRadius * toOverlay_.x;
        overlay_.add(quad);
    }

    void disc(const DesktopHostLayout::Disc& disc, Vec4 color) {
        // A square whose corner radius is half its side is a circle: radius 30 gives a 60 by 60
        // box with corners of 30.
        box({disc.center - disc.radius, disc.center + disc.radius}, color, disc.radius);
    }

    // A "×" of two crossed bars, so it needs no glyph from the font.
    void cross(Vec2 center, float length, float thickness, Vec4 color) {
        for (float turn : {std::numbers::pi_v<float> / 4, -std::numbers::pi_v<float> / 4}) {
            engine::OverlayQuad quad;
            quad.size = Vec2(length, thickness) * toOverlay_;
            // Places the middle of the unturned bar on the center; the two bars then differ only
            // in their turn of plus or minus 45 degrees.
            quad.position = center * toOverlay_ - quad.size * 0.5f;
            quad.color = color;
            quad.cornerRadius = thickness * 0.5f * toOverlay_.x;
            quad.rotation = turn;
            overlay_.add(quad);
        }
    }

    // A label centred on `center`; its width in canvas units (0 without a font).
    float label(const std::string& text, float fontSize, Vec2 center, Vec4 color) {
        const engine::TextTexture* texture = rasterised(text, fontSize);
        if (!texture) return 0;
        const Vec2 size = labelSize(*texture);
        engine::OverlayQuad quad;
        quad.position = (center - size * 0.5f) * toOverlay_;
        quad.size = size * toOverlay_;
        quad.color = color;
        quad.texture = &texture->texture();
        overlay_.add(quad);
        return size.x;
    }

    float labelWidth(const std::string& text, float fontSize) {
        const engine::TextTexture* texture = rasterised(text, fontSize);
        return texture ? labelSize(*texture).x : 0;
    }

private:
    // Rasterised at the screen's pixel size, one texel per screen pixel.
    const engine::TextTexture* rasterised(const std::string& text, float fontSize) {
        if (!labels_) return nullptr;
        // Size 40 at a scale of 0.5 is rasterised at 20 pixels. The lower bound of 1 keeps a tiny
        // window from asking for size 0.
        return labels_->get(text, std::max(1, int(std::lround(fontSize * layout_.scale()))));
    }
    // Undoes the scale used for rasterising, so a texture 20 texels high at a scale of 0.5 counts
    // as 40 canvas units.
    Vec2 labelSize(const engine::TextTexture& texture) const { return Vec2(texture.size()) / layout_.scale(); }

    const DesktopHostLayout& layout_;
    Vec2 toOverlay_;
    engine::OverlayPass& overlay_;
    DesktopHostView::Labels* labels_;
};

void paintPlaceholder(Painter& paint, const DesktopHostLayout::Placeholder& placeholder) {
    const DesktopHostLayout::Box& bar = placeholder.bar;
    const std::string names = placeholder.ad.adType + " · " + placeholder.ad.adSpot;
    const Vec2 middle = bar.center();
    if (placeholder.banner) {
        paint.box(bar, kPlaceholder, 20);
        paint.label("横幅广告 · " + names, kBannerTextSize, middle, kPlaceholderText);
    } else {
        paint.box(bar, kPlaceholder, 32);
        // The two lines sit above and below the middle of the bar, where a banner has a single
        // line.
        paint.label("原生广告", kNativeTitleSize, middle - Vec2(0, 26), kPlaceholderText);
        paint.label(names, kNativeSubtitleSize, middle + Vec2(0, 28), kPlaceholderText);
    }
    paint.disc(placeholder.closeMark, kCloseMark);
    // The bars are a little longer than the radius, so the cross stays inside the disc: radius 20
    // gives bars of 22 in a disc 40 across.
    paint.cross(placeholder.closeMark.center, placeholder.closeMark.radius * 1.1f, 5, kPlaceholderText);
}

void paintFullScreen(Painter& paint, const DesktopHostLayout::FullScreenAd& ad) {
    // Queued from back to front: veil, card, texts, then the close button. The text positions are
    // offsets from the card's top edge, so they move with the card but do not adapt to its height.
    paint.box(ad.veil, kVeil);
    paint.box(ad.card, kCard, 48);
    const float left = ad.card.min.x, top = ad.card.min.y, width = ad.card.size().x;
    const float middle = left + width * 0.5f;
    paint.label("广告", kTitleSize, {middle, top + 130}, kTitle);
    paint.label(ad.ad.adType + " · " + ad.ad.adSpot, kSubtitleSize, {middle, top + 250}, kSubtitle);
    // 4.2 seconds left reads as 5 and 0.3 reads as 1. The small amount taken off before rounding
    // up makes 4.00005 read as 4 instead of 5.
    paint.label(std::to_string(wholeSecondsLeft(ad.ad.secondsLeft)), kCountdownSize, {middle, top + 460}, kCountdown);
    paint.label("秒后结束", kCaptionSize, {middle, top + 630}, kSubtitle);
    paint.disc(ad.closeButton, kCloseButton);
    paint.cross(ad.closeButton.center, ad.closeButton.radius, 10, kCloseCross);
}

void paintNotice(Painter& paint, const DesktopHostLayout::Notice& notice, float canvasWidth) {
    // The width is needed before the text is drawn, because the box has to be queued beneath it.
    // Both calls ask for the same text and size, so the label is rasterised once.
    const float textWidth = paint.labelWidth(notice.notice.text, kNoticeSize);
    // On a canvas 1080 wide, a text of 600 gives a box of 696 and a text of 1000 gives 1000, the
    // limit that leaves 40 free on each side. Without a font the text width is 0 and a box of 96
    // remains.
    const float width = std::min(canvasWidth - 80, textWidth + 2 * kNoticePadding);
    const Vec2 center{canvasWidth * 0.5f, notice.centerY};
    const Vec2 half{width * 0.5f, notice.height * 0.5f};
    paint.box({center - half, center + half}, kNotice, half.y);
    paint.label(notice.notice.text, kNoticeSize, center, kNoticeText);
}

}  // namespace

// Defined here because unique_ptr needs the full Labels type, which the header only declares.
DesktopHostView::DesktopHostView() = default;

// A renderer that is still attached must be alive at this point, since detaching calls into it.
DesktopHostView::~DesktopHostView() { detachRenderer(); }

std::optional<DesktopHostLayout> DesktopHostView::currentLayout() {
    const DesktopHost* host = DesktopHost::current();
    if (!host) return std::nullopt;
    return DesktopHostLayout(host->overlay(), screenSize());
}

bool DesktopHostView::takePointerPress(Vec2 screen) {
    // A new press drops whatever an earlier one held, so a press whose release never arrived
    // cannot close anything later.
    reset();
    const std::optional<DesktopHostLayout> layout = currentLayout();
    if (!layout) return false;
    if (layout->fullScreen()) {
        // The press is taken even when it misses the button. Placeholders are not tested at all
        // while a full-screen ad shows.
        closeButtonHeld_ = layout->onCloseButton(screen);
        return true;
    }
    closeMarkHeld_ = layout->placeholderCloseAt(screen);
    return closeMarkHeld_.has_value();
}

void DesktopHostView::pointerReleased(Vec2 screen) {
    // Both holds are cleared before anything else, so one release uses up the press even when
    // there is no host or the pointer has moved away.
    const bool closeButtonHeld = std::exchange(closeButtonHeld_, false);
    const std::optional<std::string> closeMarkHeld = std::exchange(closeMarkHeld_, std::nullopt);
    const std::optional<DesktopHostLayout> layout = currentLayout();
    if (!layout) return;
    // The ad may have ended or been replaced while the pointer was down:
    // only what is under the pointer now closes.
    if (closeButtonHeld && layout->onCloseButton(screen)) {
        // Relies on onCloseButton being true only when the layout has a full-screen ad.
        const DesktopAdOverlay::FullScreenAd& ad = layout->fullScreen()->ad;
        engine::Log::info("Desktop host: the player closed " + ad.adType + " at " + ad.adSpot + " early");
        DesktopHost::current()->closeFullScreenAd();
    } else if (closeMarkHeld && layout->placeholderCloseAt(screen) == closeMarkHeld) {
        // Reached only if the mark under the pointer is of the kind that was pressed; pressing one
        // placeholder's mark and releasing on another's closes neither.
        DesktopHost::current()->closePlaceholder(*closeMarkHeld);
    }
}

void DesktopHostView::reset() {
    closeButtonHeld_ = false;
    closeMarkHeld_.reset();
}

void DesktopHostView::attachRenderer(engine::Renderer& renderer, const std::string& fontPattern) {
    // Detaching first keeps this object from staying registered with a previous renderer. labels_
    // is created before the registration because drawOverlay uses it without a null check.
    detachRenderer();
    renderer_ = &renderer;
    labels_ = std::make_unique<Labels>(engine::FontFace::locate(fontPattern));
    renderer.addOverlayDrawer(this);
}

void DesktopHostView::detachRenderer() {
    if (!renderer_) return;
    // Unregisters before the textures are freed, so no frame can be drawn without labels_.
    // renderer_ and labels_ are set and cleared together, and a second call does nothing.
    renderer_->removeOverlayDrawer(this);
    renderer_ = nullptr;
    labels_.reset();
}

// The count lives in Labels, so it starts at 0 again with each attach.
size_t DesktopHostView::rasterisations() const { return labels_ ? labels_->rasterisations() : 0; }

void DesktopHostView::contextLost() {
    // Only the textures are dropped. The font and the count stay, and the next frame rasterises
    // what it needs again.
    if (labels_) labels_->clear();
}

void DesktopHostView::drawOverlay(engine::OverlayPass& overlay) {
    if (!renderer_) return;
    if (const std::optional<DesktopHostLayout> layout = currentLayout()) {
        Painter paint(*layout, renderer_->canvasSize(), overlay, labels_.get());
        for (const DesktopHostLayout::Placeholder& placeholder : layout->placeholders())
            paintPlaceholder(paint, placeholder);
        if (layout->fullScreen()) paintFullScreen(paint, *layout->fullScreen());
        for (const DesktopHostLayout::Notice& notice : layout->notices())
            paintNotice(paint, notice, layout->canvasSize().x);
    }
    // Runs without a host too, so the labels of the last ad are freed once the host is gone.
    labels_->freeUnused();
}
