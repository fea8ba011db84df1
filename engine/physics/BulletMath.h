#pragma once
// Conversions between the engine's glm types and Bullet's. Bullet headers stay
// inside engine/physics; nothing outside this folder includes this file.
#include <cmath>

#include <LinearMath/btTransform.h>

#include "engine/core/Math.h"

namespace engine {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 toVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The shortest turn taking unit vector `from` onto unit vector `to`.
inline Quat rotationBetween(const Vec3& from, const Vec3& to) {
    const float d = glm::dot(from, to);
    if (d < -0.999999f) {
        const Vec3 side = std::abs(from.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(glm::cross(from, side)));
    }
    const Vec3 c = glm::cross(from, to);
    return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

// A rigid pose: what a Bullet object has (no scale).
struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};

    friend bool operator==(const Pose&, const Pose&) = default;
    btTransform toBt() const { return btTransform(engine::toBt(rotation), engine::toBt(position)); }
    static Pose from(const btTransform& t) { return {toVec3(t.getOrigin()), toQuat(t.getRotation())}; }
};

}  // namespace engine
