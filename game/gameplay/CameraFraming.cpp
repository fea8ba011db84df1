#include "game/gameplay/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/ProjectedBounds.h"
#include "game/gameplay/CameraController.h"

namespace {

// Each round corrects the distance by the size's error and the offset by
// the centre's; the box's perspective makes that nearly linear, so a handful
// of rounds lands within a pixel.
constexpr int kRounds = 12;

}  // namespace

void CameraFraming::onStart() {
    CameraController* controller = CameraController::Instance.get();
    engine::Camera* camera = controller ? controller->MainCamera() : nullptr;
    if (!camera) {
        engine::Log::error("CameraFraming: the level has no camera to place for " + gameObject()->name());
        return;
    }
    Frame(*camera, *gameObject(), {float(engine::Screen::width()), float(engine::Screen::height())});
}

void CameraFraming::Frame(engine::Camera& camera, const engine::GameObject& root, engine::Vec2 canvas) const {
    camera.fieldOfViewAxis = engine::FieldOfViewAxis::Horizontal;
    camera.fieldOfView = horizontalFieldOfView;
    engine::Transform* eye = camera.transform();
    eye->setEulerAngles({pitch, eye->eulerAngles().y, 0});
    const engine::Vec3 forward = eye->forward();
    const engine::Vec3 up = eye->up();
    const engine::Vec3 right = glm::normalize(glm::cross(forward, up));  // the screen's right
    const float tanX = std::tan(glm::radians(horizontalFieldOfView) * 0.5f);
    const float tanY = std::tan(glm::radians(camera.verticalFieldOfView(canvas.x / canvas.y)) * 0.5f);

    // Start from the root's own position, far enough back to see a few metres.
    const engine::Vec3 target = root.transform()->position();
    engine::Vec3 position = target - forward * 10.0f;
    for (int round = 0; round < kRounds; ++round) {
        eye->setPosition(position);
        const auto box = engine::projectedMeshBox(camera, root, canvas);
        if (!box || box->size().x <= 0) return;
        const engine::Vec2 size = box->size() / canvas;
        const engine::Vec2 centre = box->center() / canvas;
        const float depth = glm::dot(target - position, forward);
        const float wantedDepth = depth * std::max(size.x / widthFraction, size.y / heightFraction);
        position += forward * (depth - wantedDepth);
        position += right * ((centre.x - centerX) * 2 * wantedDepth * tanX);
        position -= up * ((centre.y - centerY) * 2 * wantedDepth * tanY);
    }
    eye->setPosition(position);
}
