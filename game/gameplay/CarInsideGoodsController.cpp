/*
 * Collects the cargo's bodies at creation and later releases them in two steps, first out of their
 * parent, then into the physics.
 */
#include "game/gameplay/CarInsideGoodsController.h"

#include "engine/core/GameObject.h"

void CarInsideGoodsController::onCreate() { FindActiveGoods(); }

// Appends without clearing the list, so a second call would enter the same bodies twice.
void CarInsideGoodsController::FindActiveGoods() {
    engine::Transform* own = transform();
    for (size_t i = 0; i < own->childCount(); ++i) {
        engine::GameObject* child = own->child(i)->gameObject();
        if (child->activeSelf()) _goodsList.push_back(child->getComponent<engine::Rigidbody>());
    }
}

void CarInsideGoodsController::ResetParent() {
    engine::Transform* parent = transform()->parent();
    engine::Transform* target = parent ? parent->parent() : nullptr;
    // Walks the stored list, not the children, because reparenting changes the child list during
    // the loop.
    for (auto& body : _goodsList) {
        if (body) body->transform()->setParent(target, true);
    }
}

void CarInsideGoodsController::SetAllGoodsKinematic() {
    for (auto& body : _goodsList) {
        if (body) body->isKinematic = false;
    }
}

void CarInsideGoodsController::ReadyToShake() {
    ResetParent();
    SetAllGoodsKinematic();
}
