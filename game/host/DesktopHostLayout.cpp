#include "game/host/DesktopHostLayout.h"

#include "engine/ui/Canvas.h"

namespace {

// The game's panels keep the top 120 units clear for a notch.
constexpr float kTopClear = 120;

constexpr engine::Vec2 kCardSize{840, 720};
// The close button sits in the top right corner, below the notch margin.
constexpr float kCloseRadius = 60;
constexpr engine::Vec2 kCloseFromTopRight{110, kTopClear + 90};

constexpr float kSideMargin = 40;
// The banner docks in the bottom band the panels keep clear; native cards sit
// in the lower third between the panels' cards and the home panel's bottom
// row of buttons (the lowest 330 units), so no control of the game is hidden.
constexpr float kBannerHeight = 110;
constexpr float kBannerGap = 10;
constexpr float kNativeBottom = 340;
constexpr engine::Vec2 kNativeSize{900, 140};
constexpr float kStackGap = 16;
constexpr float kCloseMarkRadius = 24;
constexpr float kCloseMarkInset = 32;
// A finger is larger than the drawn mark.
constexpr float kCloseMarkTouchMargin = 20;

constexpr float kNoticeHeight = 90;
constexpr float kNoticeGap = 20;

bool isBanner(const std::string& adType) { return adType == "BannerStartAD"; }

}  // namespace

DesktopHostLayout::DesktopHostLayout(const DesktopAdOverlay& overlay, engine::Vec2 screenSize)
    : screenSize_(screenSize),
      scale_(engine::ui::Canvas::scaleFactor(screenSize, ReferenceResolution)),
      canvasSize_(screenSize / scale_) {
    if (overlay.fullScreen) {
        const engine::Vec2 middle = canvasSize_ * 0.5f;
        const engine::Vec2 closeCenter{canvasSize_.x - kCloseFromTopRight.x, kCloseFromTopRight.y};
        fullScreen_ = FullScreenAd{*overlay.fullScreen,
                                   {{0, 0}, canvasSize_},
                                   {middle - kCardSize * 0.5f, middle + kCardSize * 0.5f},
                                   {closeCenter, kCloseRadius}};
    }

    // Each kind stacks upwards in the order it appeared.
    float bannerBottom = canvasSize_.y - kBannerGap;
    float nativeBottom = canvasSize_.y - kNativeBottom;
    for (const auto& ad : overlay.placeholders) {
        const bool banner = isBanner(ad.adType);
        const engine::Vec2 size = banner ? engine::Vec2(canvasSize_.x - 2 * kSideMargin, kBannerHeight) : kNativeSize;
        float& bottom = banner ? bannerBottom : nativeBottom;
        const float left = (canvasSize_.x - size.x) * 0.5f;
        const Box bar{{left, bottom - size.y}, {left + size.x, bottom}};
        const Disc mark{{bar.max.x - kCloseMarkInset, bar.min.y + kCloseMarkInset}, kCloseMarkRadius};
        placeholders_.push_back({ad, banner, bar, mark});
        bottom = bar.min.y - kStackGap;
    }

    // Toasts above the native cards, the newest lowest.
    const float lowestCenter = nativeBottom - kNoticeGap - kNoticeHeight * 0.5f;
    const size_t count = overlay.notices.size();
    for (size_t i = 0; i < count; ++i) {
        notices_.push_back(
            {overlay.notices[i], lowestCenter - float(count - 1 - i) * (kNoticeHeight + kNoticeGap), kNoticeHeight});
    }
}

engine::Vec2 DesktopHostLayout::toCanvas(engine::Vec2 screen) const {
    return {screen.x / scale_, (screenSize_.y - screen.y) / scale_};
}

engine::Vec2 DesktopHostLayout::toScreen(engine::Vec2 canvas) const {
    return {canvas.x * scale_, screenSize_.y - canvas.y * scale_};
}

bool DesktopHostLayout::onCloseButton(engine::Vec2 screen) const {
    return fullScreen_ && fullScreen_->closeButton.contains(toCanvas(screen));
}

std::optional<std::string> DesktopHostLayout::placeholderCloseAt(engine::Vec2 screen) const {
    if (fullScreen_) return std::nullopt;
    const engine::Vec2 point = toCanvas(screen);
    // The last one placed is drawn on top.
    for (auto placeholder = placeholders_.rbegin(); placeholder != placeholders_.rend(); ++placeholder) {
        const Disc touch{placeholder->closeMark.center, placeholder->closeMark.radius + kCloseMarkTouchMargin};
        if (touch.contains(point)) return placeholder->ad.adType;
    }
    return std::nullopt;
}
