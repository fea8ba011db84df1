#pragma once
// Where a group of objects shows on a canvas: the box around every mesh
// shown under a root object, as a camera sees it on a canvas of a given
// size. Needs no GL context, so headless tests and tools measure the same
// framing the renderer draws.
#include <optional>
#include <span>

#include "engine/core/Math.h"

namespace engine {

class Camera;
class GameObject;
class MeshRenderer;

// Canvas pixels from the top left, y downwards.
struct CanvasBox {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

// The box around the corners of the local bounds of every enabled
// MeshRenderer on `root` and its active descendants, projected by `camera`
// onto a canvas of `canvasSize` pixels (its aspect, not the screen's).
// Corners behind the camera are left out; nullopt when no corner is in front.
std::optional<CanvasBox> projectedMeshBox(const Camera& camera, const GameObject& root, Vec2 canvasSize);
// The same for a list of renderers gathered beforehand (null entries are skipped).
std::optional<CanvasBox> projectedMeshBox(const Camera& camera, std::span<MeshRenderer* const> renderers,
                                          Vec2 canvasSize);

}  // namespace engine
