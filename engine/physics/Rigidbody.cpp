/*
 * Gives components one face to a Bullet body that may not be built yet. Reads of pose and velocity
 * go to the Bullet body if there is one, else to the transform or the pending velocities. Velocity
 * and position changes reach an existing body at once, while forces, impulses and movement targets
 * are only stored here for the physics world to take.
 */
#include "engine/physics/Rigidbody.h"

#include <cassert>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::movePosition(const Vec3& position) {
    assert(isFinite(position) && "a body moves to a finite position");
    movePosition_ = position;
}

void Rigidbody::moveRotation(const Quat& rotation) {
    assert(glm::dot(rotation, rotation) > 0 && "a body turns to a rotation, not a zero quaternion");
    moveRotation_ = glm::normalize(rotation);
}

Vec3 Rigidbody::position() const {
    return body_ && body_->body ? toVec3(body_->body->getWorldTransform().getOrigin()) : transform()->position();
}

Quat Rigidbody::rotation() const {
    return body_ && body_->body ? toQuat(body_->body->getWorldTransform().getRotation()) : transform()->rotation();
}

void Rigidbody::setPosition(const Vec3& position) {
    assert(isFinite(position) && "a body moves to a finite position");
    transform()->setPosition(position);
    if (!body_ || !body_->body) return;
    btTransform pose = body_->body->getWorldTransform();
    pose.setOrigin(toBt(position));
    body_->body->setWorldTransform(pose);
    body_->body->setInterpolationWorldTransform(pose);
    body_->body->activate(true);
    // Both get the same position, so the jump leaves no distance between them: 5 m taken as the
    // motion of one 0.02 s step would be 250 m/s.
    body_->last.position = body_->target.position = position;
}

Vec3 Rigidbody::velocity() const {
    return body_ && body_->body ? toVec3(body_->body->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::setVelocity(const Vec3& velocity) {
    assert(isFinite(velocity) && "a velocity is finite");
    pendingVelocity_ = velocity;
    if (!body_ || !body_->body) return;
    body_->body->setLinearVelocity(toBt(velocity));
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect yet.
    body_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ && body_->body ? toVec3(body_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& velocity) {
    assert(isFinite(velocity) && "a velocity is finite");
    pendingAngularVelocity_ = velocity;
    if (!body_ || !body_->body) return;
    body_->body->setAngularVelocity(toBt(velocity));
    body_->body->activate(true);
}

void Rigidbody::addForce(const Vec3& force) {
    assert(isFinite(force) && "a force is finite");
    // Calls add up, where setVelocity replaces: 10 N and then 5 N along one axis leave 15 N
    // pending.
    pendingForce_ += force;
}

void Rigidbody::addImpulse(const Vec3& impulse) {
    assert(isFinite(impulse) && "an impulse is finite");
    pendingImpulse_ += impulse;
}

bool Rigidbody::isSleeping() const {
    // A body that is merely due to fall asleep (WANTS_DEACTIVATION) still counts as awake, as does
    // one not built yet.
    return body_ && body_->body && body_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
    if (body_ && body_->body) body_->body->activate(true);
}

void Rigidbody::onEnable() { PhysicsWorld::get().addRigidbody(this); }

void Rigidbody::onDisable() {
    // Calling get() here could make a new world just to leave it.
    if (PhysicsWorld* world = PhysicsWorld::instance()) world->removeRigidbody(this);
}

}  // namespace engine
