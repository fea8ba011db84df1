/*
 * Projects the eight corners of each renderer's local bounds to canvas pixels and grows one box
 * around them. The overload taking a root only gathers renderers and passes them on. Since it
 * measures bounds and not vertices, the box can be larger than the visible outline.
 */
#include "engine/render/ProjectedBounds.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

std::optional<CanvasBox> projectedMeshBox(const Camera& camera, const GameObject& root, Vec2 canvasSize) {
    const std::vector<MeshRenderer*> renderers = root.getComponentsInChildren<MeshRenderer>();
    return projectedMeshBox(camera, renderers, canvasSize);
}

std::optional<CanvasBox> projectedMeshBox(const Camera& camera, std::span<MeshRenderer* const> renderers,
                                          Vec2 canvasSize) {
    // The canvas height is a divisor here and must not be zero.
    const Mat4 viewProjection = camera.projectionMatrix(canvasSize.x / canvasSize.y) * camera.viewMatrix();
    std::optional<CanvasBox> box;
    for (MeshRenderer* renderer : renderers) {
        if (!renderer) continue;
        const Bounds& local = renderer->localBounds();
        const Mat4 toClip = viewProjection * renderer->transform()->localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec4 clip = toClip * Vec4(local.corner(corner), 1);
            // Tested before the division by w, which would mirror points behind the camera.
            if (clip.w <= camera.nearClip) continue;
            const Vec2 ndc = Vec2(clip) / clip.w;
            // NDC y points up, canvas y down: on an 800 x 600 canvas, (0.5, 0.5) lands at (600,
            // 150).
            const Vec2 canvas((ndc.x * 0.5f + 0.5f) * canvasSize.x, (0.5f - ndc.y * 0.5f) * canvasSize.y);
            if (!box) {
                box = CanvasBox{canvas, canvas};
            } else {
                box->min = glm::min(box->min, canvas);
                box->max = glm::max(box->max, canvas);
            }
        }
    }
    return box;
}

}  // namespace engine
