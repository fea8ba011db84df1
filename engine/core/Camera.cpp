/*
 * Picks the camera in use and converts between world space and screen pixels. The conversions
 * share viewMatrix() and projectionMatrix(), and screen points carry the depth along the view
 * direction in z, so screenToWorldPoint() undoes worldToScreenPoint().
 */
#include "engine/core/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

namespace engine {

// An enabled camera tagged MainCamera on an active object ends the walk at once; otherwise the
// first enabled one found is used, or nullptr.
Camera* Camera::main() {
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    Runtime::get().scenes().forEachObject([&](GameObject* o) {
        if (!o->activeInHierarchy()) return true;
        Camera* c = o->getComponent<Camera>();
        if (!c || !c->enabled()) return true;
        if (!first) first = c;
        if (o->compareTag("MainCamera")) {
            tagged = c;
            return false;
        }
        return true;
    });
    return tagged ? tagged : first;
}

float Camera::aspect() const { return float(Screen::width()) / float(Screen::height()); }

Mat4 Camera::viewMatrix() const {
    const Transform* t = transform();
    const Vec3 eye = t->position();
    return glm::lookAt(eye, eye + t->forward(), t->up());
}

float Camera::verticalFieldOfView(float aspect) const {
    if (fieldOfViewAxis == FieldOfViewAxis::Vertical) return fieldOfView;
    // A horizontal field of 90 degrees at aspect 2 has a half width of tan 45 = 1 and so a half
    // height of 0.5, which gives about 53.1 degrees.
    return glm::degrees(2.0f * std::atan(std::tan(glm::radians(fieldOfView) * 0.5f) / aspect));
}

Mat4 Camera::projectionMatrix(float aspect) const {
    Mat4 projection = glm::perspective(glm::radians(verticalFieldOfView(aspect)), aspect, nearClip, farClip);
    // Clip w is the view depth, so these terms add the shift after the divide.
    projection[2][0] = -lensShift.x;
    // Normalized coordinates span 2, so a shift of 0.5 moves the picture by a quarter of the
    // screen.
    projection[2][1] = -lensShift.y;
    return projection;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
    const Vec3 ndc = Vec3(clip) / clip.w;
    // Negative for points behind the camera, whose x and y come out mirrored.
    const float depth = glm::dot(world - transform()->position(), transform()->forward());
    return {(ndc.x * 0.5f + 0.5f) * Screen::width(), (ndc.y * 0.5f + 0.5f) * Screen::height(), depth};
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec2 ndc(screen.x / Screen::width() * 2 - 1, screen.y / Screen::height() * 2 - 1);
    const Mat4 inverse = glm::inverse(projectionMatrix() * viewMatrix());
    Vec4 nearPoint = inverse * Vec4(ndc, -1, 1);
    Vec4 farPoint = inverse * Vec4(ndc, 1, 1);
    const Vec3 a = Vec3(nearPoint) / nearPoint.w;
    const Vec3 b = Vec3(farPoint) / farPoint.w;
    return {transform()->position(), glm::normalize(b - a)};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Ray ray = screenPointToRay(Vec2(screen));
    // screen.z is depth, not distance along the ray: at 60 degrees off axis `along` is 0.5, so a
    // depth of 10 takes 20 units of travel.
    const float along = glm::dot(ray.direction, transform()->forward());
    return ray.origin + ray.direction * (screen.z / along);
}

}  // namespace engine
