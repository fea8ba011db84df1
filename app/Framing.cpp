/*
 * Finds the placed level's vehicle and its box on the canvas, and puts a box's framing into words
 * as percentages of the canvas. problem() tests the limits, while describe() only reports the
 * numbers.
 */
#include "app/Framing.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Format.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/LevelService.h"
#include "game/gameplay/VehicleScreenBox.h"

namespace cinch {
namespace {

// Rounds to one decimal, so a margin of 0.0296 is reported as "3.0" although it fails the 3 %
// limit.
std::string percent(float fraction) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", fraction * 100);
    return text;
}

}  // namespace

std::optional<engine::CanvasBox> placedVehicleScreenBox(engine::Vec2 canvas) {
    const engine::GameObject* level = LevelService::Instance()->CurLevelGo();
    if (!level) return std::nullopt;
    // Either controller marks the vehicle: the object carrying it is what gets measured, and
    // CarController wins if both exist.
    const engine::Component* mover = level->getComponentInChildren<CarController>();
    if (!mover) mover = level->getComponentInChildren<CarInsideController>();
    const engine::GameObject* vehicle = mover ? mover->gameObject() : nullptr;
    const engine::Camera* camera = engine::Camera::main();
    if (!vehicle || !camera) return std::nullopt;
    return VehicleScreenBox(*vehicle, *camera, canvas);
}

std::string Framing::problem() const {
    std::string wrong;
    auto add = [&](const std::string& what) { wrong += (wrong.empty() ? "" : "; ") + what; };
    if (leftMargin() < kMinMargin) add("left margin " + percent(leftMargin()) + "%");
    if (rightMargin() < kMinMargin) add("right margin " + percent(rightMargin()) + "%");
    if (std::abs(offCentre()) > kMaxOffCentre) add("centre " + percent(offCentre()) + "% off the middle");
    if (width() < kMinWidth) add("only " + percent(width()) + "% wide");
    // y grows downwards, so a negative top lies above the canvas. A vehicle cut off at both ends
    // is reported as "top" only.
    if (top() < 0 || bottom() > 1) add("cut off at the " + std::string(top() < 0 ? "top" : "bottom"));
    return wrong;
}

std::string Framing::describe() const {
    // The second x is the right edge's position, hence 1 minus the margin.
    return engine::format("x {0}-{1}% (width {2}%, centre {3}%), y {4}-{5}%", percent(leftMargin()),
                          percent(1 - rightMargin()), percent(width()), percent(offCentre()), percent(top()),
                          percent(bottom()));
}

}  // namespace cinch
