/*
 * Computes world poses on demand from local values by walking up the parent chain; nothing is
 * cached, so a change to a parent shows in its children at once. World setters convert back
 * through the parent and store local values. Re-parenting also moves ownership of the object
 * between child and root lists and reports a change of active state to the runtime.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

Mat4 Transform::localMatrix() const {
    // Points are scaled first, then rotated, then moved, so the position is not affected by the
    // object's own scale.
    Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = localMatrix();
    // Each ancestor is multiplied on the left, so the nearest parent applies first and the root
    // last.
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

// Needs a non-zero scale on every axis along the chain, as a flattened matrix has no inverse.
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1));
}

void Transform::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(world, 1)) : world;
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    // Composes rotations alone, so scale in the chain does not enter the result.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(const Quat& world) {
    assert(glm::dot(world, world) > 0 && "a rotation is not a zero quaternion");
    // Removes the parent's turn: 120 degrees in the world under a parent turned 90 about the same
    // axis is stored as 30. Normalizing keeps rounding from building up.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::setPositionAndRotation(const Vec3& world, const Quat& rotation) {
    setPosition(world);
    setRotation(rotation);
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocalMatrix() * Vec4(world, 1)); }

void Transform::translate(const Vec3& offset, Space space) {
    // The Self offset is rotated but not scaled, so its length is in world units.
    setPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::child(size_t index) const {
    return index < children_.size() ? children_[index]->transform() : nullptr;
}

size_t Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject()->scene()->roots_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == gameObject()) return i;
    }
    return 0;
}

bool Transform::isChildOf(const Transform* ancestor) const {
    // Starts at this transform itself, so an object counts as its own child; setParent() relies on
    // that to refuse parenting to itself.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(this)) {
        Log::error("Transform.setParent: cannot parent " + gameObject()->name() + " under its own descendant");
        return;
    }
    // The world pose has to be read before parent_ changes, because it is derived from the chain.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = Vec3(glm::length(Vec3(localToWorldMatrix()[0])), glm::length(Vec3(localToWorldMatrix()[1])),
                                 glm::length(Vec3(localToWorldMatrix()[2])));

    GameObject* self = gameObject();
    Scene* scene = self->scene();
    auto& from = parent_ ? parent_->children_ : scene->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == self; });
    assert(it != from.end() && "an object is owned by its parent or its scene");
    // Ownership is held locally between the two lists, so erasing the emptied slot does not
    // destroy the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);

    if (parent) {
        parent->children_.push_back(std::move(owned));
        // Only roots carry a scene pointer of their own.
        self->rootScene_ = nullptr;
    } else {
        scene->roots_.push_back(std::move(owned));
        self->rootScene_ = scene;
    }
    // Must precede the setters below, which convert world values through the new parent.
    parent_ = parent;

    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 parentScale(1);
        if (parent_) {
            const Mat4 pm = parent_->localToWorldMatrix();
            parentScale = Vec3(glm::length(Vec3(pm[0])), glm::length(Vec3(pm[1])), glm::length(Vec3(pm[2])));
        }
        // World scale 2 under a parent of scale 4 becomes local scale 0.5.
        localScale_ = worldScale / parentScale;
    }

    const bool parentActive = !parent_ || parent_->gameObject()->activeInHierarchy();
    const bool nowActive = parentActive && self->activeSelf();
    // An active object moved under an inactive parent is switched off here; when the state stays
    // the same, the runtime is not called.
    if (nowActive != self->activeInHierarchy()) Runtime::get().objectActivated(self, nowActive);
}

}  // namespace engine
