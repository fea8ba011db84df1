#pragma once
// Where the desktop host's simulated ads and notices sit on the screen, in
// canvas units of the widgets' 1080x1920 reference (origin at the top left,
// y down), scaled and extended like a root widget canvas so the host's
// pictures keep their place beside the game's panels on any screen. Used
// both for drawing and for hit testing, so a press lands exactly on what is
// drawn; needs no renderer.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/host/DesktopAdOverlay.h"

class DesktopHostLayout {
public:
    static constexpr engine::Vec2 ReferenceResolution{1080, 1920};

    struct Box {
        engine::Vec2 min{0}, max{0};
        bool contains(engine::Vec2 point) const {
            return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
        }
        engine::Vec2 center() const { return (min + max) * 0.5f; }
        engine::Vec2 size() const { return max - min; }
    };
    struct Disc {
        engine::Vec2 center{0};
        float radius = 0;
        bool contains(engine::Vec2 point) const { return glm::length(point - center) <= radius; }
    };

    struct FullScreenAd {
        DesktopAdOverlay::FullScreenAd ad;
        Box veil;  // the whole canvas
        Box card;
        Disc closeButton;
    };
    struct Placeholder {
        DesktopAdOverlay::Placeholder ad;
        bool banner = false;
        Box bar;
        Disc closeMark;
    };
    struct Notice {
        DesktopAdOverlay::Notice notice;
        // The pill's centre line and height; its width follows the text, so
        // the painter sizes it.
        float centerY = 0;
        float height = 0;
    };

    DesktopHostLayout(const DesktopAdOverlay& overlay, engine::Vec2 screenSize);

    engine::Vec2 canvasSize() const { return canvasSize_; }
    // Screen pixels per canvas unit.
    float scale() const { return scale_; }
    // Screen points (pixels, origin at the bottom left) to canvas points and back.
    engine::Vec2 toCanvas(engine::Vec2 screen) const;
    engine::Vec2 toScreen(engine::Vec2 canvas) const;

    const std::optional<FullScreenAd>& fullScreen() const { return fullScreen_; }
    const std::vector<Placeholder>& placeholders() const { return placeholders_; }
    const std::vector<Notice>& notices() const { return notices_; }

    bool onCloseButton(engine::Vec2 screen) const;
    // The kind of the placeholder whose close mark is under the point, or
    // nothing. A full-screen ad covers the placeholders.
    std::optional<std::string> placeholderCloseAt(engine::Vec2 screen) const;

private:
    engine::Vec2 screenSize_;
    float scale_;
    engine::Vec2 canvasSize_;
    std::optional<FullScreenAd> fullScreen_;
    std::vector<Placeholder> placeholders_;
    std::vector<Notice> notices_;
};
