/*
 * Gathers the bodies below it at creation, lets the physics take them in FreeDummy, and moves
 * itself up beside its parent in ReadyToShake.
 */
#include "game/gameplay/Dummy.h"

#include "engine/core/GameObject.h"

void Dummy::onCreate() {
    for (engine::Rigidbody* body : gameObject()->getComponentsInChildren<engine::Rigidbody>()) {
        _rigidbodies.push_back(body);
    }
}

void Dummy::FreeDummy() {
    for (auto& body : _rigidbodies) {
        if (body) body->isKinematic = false;
    }
}

void Dummy::ReadyToShake() {
    engine::Transform* parent = transform()->parent();
    transform()->setParent(parent ? parent->parent() : nullptr, true);
}
