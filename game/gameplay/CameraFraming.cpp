#include "game/gameplay/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProjectedBounds.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/LevelService.h"

namespace {

// Each round corrects the distance by the size's error and the offset by
// the centre's; the box's perspective makes that nearly linear, so a handful
// of rounds lands within a pixel.
constexpr int kRounds = 12;
// However tall the load stands, the vehicle keeps at least this much of the
// screen's width (half of it is the least that reads on a phone).
constexpr float kNarrowest = 0.56f;

// During the run: how far in from the screen's sides and bottom the load is
// kept, how quickly the picture closes on the fit (per second), and how wide
// it may get (a third of the home view's tangent: about 95 degrees across).
constexpr float kRunMargin = 0.04f;
constexpr float kRunRate = 25;
constexpr float kWidestZoom = 0.33f;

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

void CameraFraming::onLateUpdate() {
    CameraController* controller = CameraController::Instance.get();
    engine::Camera* camera = controller ? controller->MainCamera() : nullptr;
    if (!camera || !LevelService::Instance()->_isStartMove) return;
    FollowTheLoad(*camera, {float(engine::Screen::width()), float(engine::Screen::height())},
                  engine::Time::deltaTime());
}

void CameraFraming::FollowTheLoad(engine::Camera& camera, engine::Vec2 canvas, float seconds) {
    // Measure in the home view, then fit: x' = x * zoom + shift in normalised units.
    camera.fieldOfView = horizontalFieldOfView;
    camera.lensShift = engine::Vec2(0);
    if (load_.empty()) GatherTheLoad();
    std::vector<engine::MeshRenderer*> renderers;
    renderers.reserve(load_.size());
    for (const auto& renderer : load_) renderers.push_back(renderer.get());
    const std::optional<engine::CanvasBox> box = engine::projectedMeshBox(camera, renderers, canvas);
    if (box) {
        const engine::Vec2 lo(box->min.x / canvas.x * 2 - 1, 1 - box->max.y / canvas.y * 2);
        const engine::Vec2 hi(box->max.x / canvas.x * 2 - 1, 1 - box->min.y / canvas.y * 2);
        const engine::Vec2 regionLo(-1 + 2 * kRunMargin, -1 + 2 * kRunMargin);
        const engine::Vec2 regionHi(1 - 2 * kRunMargin, 1 - 2 * runTop);
        const engine::Vec2 room = (regionHi - regionLo) / glm::max(hi - lo, engine::Vec2(1e-4f));
        const float zoom = std::clamp(std::min({1.0f, room.x, room.y}), kWidestZoom, 1.0f);
        // The smallest shift that keeps the fitted box inside the region.
        const engine::Vec2 shift = glm::clamp(engine::Vec2(0), regionLo - lo * zoom, regionHi - hi * zoom);
        const float step = 1 - std::exp(-kRunRate * seconds);
        zoom_ = std::min(zoom_, zoom_ + (zoom - zoom_) * step);
        shift_ += (shift - shift_) * step;
    }
    const float halfTangent = std::tan(glm::radians(horizontalFieldOfView) * 0.5f) / zoom_;
    camera.fieldOfView = glm::degrees(2 * std::atan(halfTangent));
    camera.lensShift = shift_;
    if (shakeLeft_ > 0) {
        // A quick rattle that fades out; the same every time.
        const float fade = shakeLeft_ / shakeSeconds_;
        camera.lensShift += shakeStrength_ * fade * engine::Vec2(std::sin(shakeLeft_ * 97), std::cos(shakeLeft_ * 71));
        shakeLeft_ = std::max(0.0f, shakeLeft_ - seconds);
    }
}

void CameraFraming::GatherTheLoad() {
    // The vehicle with its load, and whatever the run lets go that leaves
    // it (the dummies and a car's cargo at the brake): every body's meshes.
    for (engine::MeshRenderer* renderer : gameObject()->getComponentsInChildren<engine::MeshRenderer>()) {
        load_.emplace_back(renderer);
    }
    const engine::GameObject* level = LevelService::Instance()->CurLevelGo();
    if (!level) return;
    for (const engine::Rigidbody* body : level->getComponentsInChildren<engine::Rigidbody>()) {
        if (body->transform()->isChildOf(transform())) continue;
        for (engine::MeshRenderer* renderer : body->gameObject()->getComponentsInChildren<engine::MeshRenderer>()) {
            load_.emplace_back(renderer);
        }
    }
}

void CameraFraming::Shake(float seconds, float strength) {
    shakeSeconds_ = shakeLeft_ = seconds;
    shakeStrength_ = strength;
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
        // The height may narrow the box, never below kNarrowest of the width.
        const float shrink = std::min(std::max(size.x / widthFraction, size.y / heightFraction), size.x / kNarrowest);
        const float wantedDepth = depth * shrink;
        position += forward * (depth - wantedDepth);
        position += right * ((centre.x - centerX) * 2 * wantedDepth * tanX);
        position -= up * ((centre.y - centerY) * 2 * wantedDepth * tanY);
    }
    eye->setPosition(position);
}
