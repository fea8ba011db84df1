#include "game/gameplay/BeltDrag.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/UIManage.h"

void BeltDrag::onStart() {
    _cameraController = CameraController::Instance;
    _originalPos = transform()->position();
}

bool BeltDrag::IsInBuckles() {
    if (_isInBucklesList.empty()) {
        _bucklePos = engine::Vec3(0);
        return false;
    }
    return true;
}

void BeltDrag::SetBucklePos(const engine::Vec3& position, const engine::Vec3& euler) {
    _bucklePos = position;
    _buckleEuler = euler;
}

void BeltDrag::onPointerDown() {
    if (LevelService::Instance()->_isStartMove) return;
    transform()->setLocalEulerAngles({0, 0, 0});
    if (BucklesTrigger* buckle = _curBucklesTrigger.get()) buckle->SetIsUsed(false);
    if (_riloRopeCollider) engine::destroy(_riloRopeCollider.get());
}

void BeltDrag::onPointerDrag() {
    if (!LevelService::Instance()->_isStartMove) Move();
}

void BeltDrag::onPointerUp() {
    if (LevelService::Instance()->_isStartMove) return;
    if (!IsInBuckles()) {
        engine::Tweens::moveTo(transform(), _originalPos, 0.25f);
        return;
    }
    if (_bucklePos != engine::Vec3(0)) {
        transform()->setPosition(_bucklePos);
        transform()->setEulerAngles(_buckleEuler);
        if (BucklesTrigger* buckle = _curBucklesTrigger.get()) buckle->SetIsUsed(true);
        if (_addColliderRoutine) stopRoutine(_addColliderRoutine);
        _addColliderRoutine = startRoutine(AddCollider());
    }
    if (UIHomePanel* home = UIManage::Find(&UIManage::HomePanel, "BeltDrag")) home->GameUIShow(true);
}

void BeltDrag::Move() {
    CameraController* controller = _cameraController.get();
    engine::Camera* camera = controller ? controller->MainCamera() : nullptr;
    if (!camera) return;
    const engine::Vec2 pointer = engine::Input::pointerPosition();
    const engine::Vec3 current = transform()->position();
    const float depth = camera->worldToScreenPoint(current).z;
    const engine::Vec3 world = camera->screenToWorldPoint({pointer.x, pointer.y, depth});
    transform()->setPosition({world.x, world.y, current.z});
}

engine::Routine BeltDrag::AddCollider() {
    co_await engine::WaitForSeconds(0.1);
    if (_riloRope && !_riloRopeCollider) {
        _riloRopeCollider = _riloRope->addComponent<engine::MeshCollider>();
        _riloRopeCollider->convex = true;
    }
}
