/*
 * Projects the vehicle's own mesh vertices through the camera and keeps the smallest canvas
 * rectangle around them. The result is empty when no vertex lies far enough in front of the
 * camera.
 */
#include "game/gameplay/ScreenBox.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Camera.h"
#include "game/gameplay/OwnMeshes.h"

std::optional<ScreenBox> ScreenBox::ofVehicle(const engine::Transform& vehicle, const engine::Camera& camera,
                                              engine::Vec2 canvas) {
    const engine::Mat4 viewProjection =
        glm::perspective(glm::radians(camera.fieldOfView), canvas.x / canvas.y, camera.nearClip, camera.farClip) *
        camera.viewMatrix();
    std::optional<ScreenBox> box;
    OwnMeshes::forEachVertex(vehicle, [&](const engine::Vec3& world) {
        const engine::Vec4 clip = viewProjection * engine::Vec4(world, 1);
        // Also keeps the divisions by clip.w below away from zero and negative values, which would
        // mirror the point.
        if (clip.w <= camera.nearClip) return;  // behind the camera
        // Canvas pixels: x to the right, y downwards from the top edge.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * canvas.x;
        // Flips the axis: a projected y of 1 gives 0, the top edge, and -1 gives canvas.y.
        const float y = (0.5f - clip.y / clip.w * 0.5f) * canvas.y;
        if (!box) box = ScreenBox{x, y, x, y};
        box->x0 = std::min(box->x0, x);
        box->y0 = std::min(box->y0, y);
        box->x1 = std::max(box->x1, x);
        box->y1 = std::max(box->y1, y);
    });
    return box;
}
