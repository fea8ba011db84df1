#pragma once
// Position, rotation and scale of a scene object relative to its parent, and
// the ordered children. Every GameObject has exactly one Transform; it owns
// the child objects, so destroying an object destroys its subtree.
#include <cassert>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        assert(glm::dot(q, q) > 0 && "a rotation is not a zero quaternion");
        localRotation_ = glm::normalize(q);
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = quatFromEuler(degrees); }

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(const Vec3& world, const Quat& rotation);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    Mat4 localMatrix() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    // Moves by `offset`, read in this object's own axes (Self) or in world axes.
    void translate(const Vec3& offset, Space space = Space::Self);

    Transform* parent() const { return parent_; }
    // Re-parents (nullptr: to the scene root). With worldPositionStays the
    // world pose is kept, otherwise the local values are.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t index) const;
    // Index among the parent's children (or the scene's roots).
    size_t siblingIndex() const;
    bool isChildOf(const Transform* ancestor) const;

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneManager;

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine
