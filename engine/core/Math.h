#pragma once
// Vector types and the rotation conventions of the engine. Euler angles are
// in degrees and applied Z first, then X, then Y (yaw last), so that turning
// about the local Z axis (a dial needle) never disturbs the other two.
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
           glm::angleAxis(r.z, Vec3(0, 0, 1));
}

// Angles in [0, 360), the inverse of quatFromEuler.
Vec3 eulerFromQuat(const Quat& q);

// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);

// Whether every component is a finite number.
inline bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline bool nearlyEqual(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(eps)));
}

}  // namespace engine
