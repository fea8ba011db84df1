#include "game/gameplay/VehicleScreenBox.h"

#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace {

// Whether `renderer` rides on `vehicle` itself: no body of its own lies on
// the way up to the vehicle.
bool movesWith(const engine::MeshRenderer& renderer, const engine::Transform* vehicle) {
    for (const engine::Transform* t = renderer.transform(); t && t != vehicle; t = t->parent()) {
        if (t->gameObject()->getComponent<engine::Rigidbody>()) return false;
    }
    return true;
}

}  // namespace

std::optional<engine::CanvasBox> VehicleScreenBox(const engine::GameObject& vehicle, const engine::Camera& camera,
                                                  engine::Vec2 canvas) {
    std::vector<engine::MeshRenderer*> own;
    for (engine::MeshRenderer* renderer : vehicle.getComponentsInChildren<engine::MeshRenderer>()) {
        if (movesWith(*renderer, vehicle.transform())) own.push_back(renderer);
    }
    return engine::projectedMeshBox(camera, own, canvas);
}
