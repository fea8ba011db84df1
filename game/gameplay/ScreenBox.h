#pragma once
// The box a vehicle covers on a canvas: its visible meshes (those that move
// with it: not cargo, dummies or belt ends, which have bodies of their own)
// projected through a camera, in canvas pixels from the top left. The
// canvas size is a parameter, so framing can be judged for any screen shape
// without opening one; the camera's own field of view and clip planes are
// used with the canvas's aspect.
#include <optional>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

struct ScreenBox {
    // The phone the game is laid out for, in portrait.
    static constexpr engine::Vec2 kDefaultCanvas{1080, 1920};

    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // left, top, right, bottom

    // Nothing when the vehicle shows no mesh in front of the camera.
    static std::optional<ScreenBox> ofVehicle(const engine::Transform& vehicle, const engine::Camera& camera,
                                              engine::Vec2 canvas = kDefaultCanvas);
};
