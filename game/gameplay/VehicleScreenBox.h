#pragma once
// The box a vehicle covers on a canvas: its visible meshes, those that move
// with it (not cargo, dummies or belt ends, which have bodies of their own),
// projected through a camera, in canvas pixels from the top left. The canvas
// size is a parameter, so the framing of any phone shape can be judged
// without opening one. The home-view framing rule, the level sheet and the
// run trace all read the vehicle's place on the screen through this.
#include <optional>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/ProjectedBounds.h"

// Nothing when no mesh of the vehicle is in front of the camera.
std::optional<engine::CanvasBox> VehicleScreenBox(const engine::GameObject& vehicle, const engine::Camera& camera,
                                                  engine::Vec2 canvas);
