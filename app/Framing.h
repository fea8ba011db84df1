#pragma once
// Where the current level's vehicle shows on the canvas, and whether that
// meets the framing every phone shape must give at home: the whole vehicle
// on the canvas, side margins of at least 3 % of the width, its centre
// within 8 % of the width of the middle, and at least half the width wide.
#include <optional>
#include <string>

#include "engine/render/ProjectedBounds.h"

namespace cinch {

// VehicleScreenBox of the placed level's vehicle as the main camera shows it
// on a canvas of `canvas` pixels; nullopt without a level, a vehicle or a
// camera.
std::optional<engine::CanvasBox> placedVehicleScreenBox(engine::Vec2 canvas);

struct Framing {
    static constexpr float kMinMargin = 0.03f;
    static constexpr float kMaxOffCentre = 0.08f;
    static constexpr float kMinWidth = 0.5f;

    engine::CanvasBox box;
    engine::Vec2 canvas{1};

    // Fractions of the canvas: the left and right margins, the width, the
    // centre's distance from the middle (+ to the right), top and bottom.
    float leftMargin() const { return box.min.x / canvas.x; }
    float rightMargin() const { return 1 - box.max.x / canvas.x; }
    float width() const { return box.size().x / canvas.x; }
    float offCentre() const { return box.center().x / canvas.x - 0.5f; }
    float top() const { return box.min.y / canvas.y; }
    float bottom() const { return box.max.y / canvas.y; }

    // What is wrong, or empty when the framing is met.
    std::string problem() const;
    // "x 5.1-94.2% (width 89.1%, centre -0.4%), y 41.0-62.3%"
    std::string describe() const;
};

}  // namespace cinch
