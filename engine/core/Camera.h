#pragma once
// A perspective camera. It looks along its transform's forward (+Z) axis.
// Screen points: x, y in pixels from the bottom left; z is the distance in
// front of the camera along its view direction. Works without a renderer, so
// headless picking and dragging use the same maths as the window.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// Which extent of the screen fieldOfView spans. Horizontal keeps what is
// seen across a portrait screen the same on every phone shape; a taller
// screen then sees more above and below.
enum class FieldOfViewAxis : uint8_t { Vertical, Horizontal };

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // degrees, along fieldOfViewAxis
    FieldOfViewAxis fieldOfViewAxis = FieldOfViewAxis::Vertical;
    // Moves the picture across the screen without turning or moving the
    // camera (a shift lens), in normalised screen units (2 = the whole
    // width or height; + is right and up): the view can look ahead of what
    // it follows and keep its perspective.
    Vec2 lensShift{0};
    float nearClip = 0.1f;
    float farClip = 500.0f;
    Color background{0.55f, 0.75f, 0.95f, 1};

    // The camera the pointer and the renderer use: the first active camera
    // tagged "MainCamera", else the first active camera.
    static Camera* main();

    Mat4 viewMatrix() const;
    // For the screen's aspect, or for another (a canvas of another shape).
    Mat4 projectionMatrix() const { return projectionMatrix(aspect()); }
    Mat4 projectionMatrix(float aspect) const;
    // The vertical field of view in degrees at that aspect (width / height).
    float verticalFieldOfView(float aspect) const;
    float aspect() const;

    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Ray screenPointToRay(const Vec2& screen) const;
};

}  // namespace engine
