/*
 * Ties a collider's enabling and disabling to its registration with the physics world, and reads
 * tag, layer and scale afresh from its object on each call.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

const std::string& Collider::tag() const { return gameObject()->tag(); }
bool Collider::compareTag(std::string_view tag) const { return gameObject()->compareTag(tag); }
int Collider::layer() const { return gameObject()->layer(); }

Rigidbody* Collider::attachedRigidbody() const { return body_ ? body_->rigidbody.get() : nullptr; }

void Collider::rebuild() {
    // Serial 0 means unregistered, and such a collider is skipped.
    if (PhysicsWorld* world = PhysicsWorld::instance(); world && serial_ != 0) world->rebuildCollider(this);
}

void Collider::onEnable() { PhysicsWorld::get().addCollider(this); }

void Collider::onDisable() {
    if (PhysicsWorld* world = PhysicsWorld::instance()) world->removeCollider(this);
    // Cleared last, so the serial is still readable during the removal.
    serial_ = 0;
}

Transform* Collider::frame() const { return transform(); }

Vec3 Collider::worldScale() const {
    // Column lengths drop rotation and sign: a scale of (-2, 1, 1) gives (2, 1, 1).
    const Mat4 m = transform()->localToWorldMatrix();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

}  // namespace engine
