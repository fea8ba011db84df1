/*
 * Collects the vehicle's own meshes from its transform and has the engine project them into one
 * canvas box.
 */
#include "game/gameplay/VehicleScreenBox.h"

#include "game/gameplay/OwnMeshes.h"

std::optional<engine::CanvasBox> VehicleScreenBox(const engine::GameObject& vehicle, const engine::Camera& camera,
                                                  engine::Vec2 canvas) {
    return engine::projectedMeshBox(camera, OwnMeshes::of(*vehicle.transform()), canvas);
}
