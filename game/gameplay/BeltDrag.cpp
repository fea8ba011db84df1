#include "game/gameplay/BeltDrag.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeSolver.h"
#include "engine/tween/Tweens.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/LevelService.h"
#include "game/ui/UIManage.h"

namespace {
// How long after the drop a plugged belt's rope gets its collider.
constexpr double kColliderDelay = 0.1;
// An end this near where it started is at home.
constexpr float kAtHome = 1e-3f;
// A rope laid again along a drag's way takes at most this many steps (one
// per move of the pointer, a long drag thinned out), so the drop never stalls.
constexpr size_t kMostLayingSteps = 250;
// The way of an end taken out and put back near where it was joins the
// hand's way within this of the drop.
constexpr float kNearTheDrop = 0.1f;
}  // namespace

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
    if (_returnTween) _returnTween->kill();
    if (_restShape.empty()) {
        if (engine::Rope* rope = RiloRope()) _restShape = rope->shape();
    }
    transform()->setLocalEulerAngles({0, 0, 0});
    // Taken out of a buckle, the rope pays out the slack it took up.
    BucklesTrigger* buckle = _curBucklesTrigger.get();
    if (buckle && buckle->_isUsed) {
        if (engine::Rope* rope = RiloRope()) rope->payOut();
    }
    _wayFromHome.assign(1, AtHomeDepth(PointerInPlane(transform()->position())));
    _startedAway = glm::length(transform()->position() - _originalPos) > kAtHome;
    _takenFrom = buckle && buckle->_isUsed ? buckle : nullptr;
    _leftTakenFrom = false;
    if (buckle) buckle->SetIsUsed(false);
    if (_riloRopeCollider) engine::destroy(_riloRopeCollider.get());
}

// Once the end has been over another buckle (or none), dropping it again is a move.
void BeltDrag::NoteIfLeftTakenFrom() {
    if (_curBucklesTrigger.get() != _takenFrom.get()) _leftTakenFrom = true;
}

void BeltDrag::onPointerDrag() {
    if (LevelService::Instance()->_isStartMove) return;
    Move();
    NoteIfLeftTakenFrom();
}

void BeltDrag::onPointerUp() {
    if (LevelService::Instance()->_isStartMove) return;
    SeeBucklesWhereLetGo();
    NoteIfLeftTakenFrom();
    if (!IsInBuckles()) {
        _returnTween = engine::Tweens::moveTo(transform(), _originalPos, 0.25f)->onComplete([this] {
            if (engine::Rope* rope = RiloRope()) rope->restoreShape(_restShape);
        });
        return;
    }
    if (_bucklePos != engine::Vec3(0)) {
        // Back in the buckle it was taken from, without having left it, the
        // rope lies as it did; brought from anywhere else but home, as if from home.
        if (_startedAway && _leftTakenFrom) LayAsIfDraggedFromHome();
        transform()->setPosition(_bucklePos);
        transform()->setEulerAngles(_buckleEuler);
        if (BucklesTrigger* buckle = _curBucklesTrigger.get()) buckle->SetIsUsed(true);
        if (engine::Rope* rope = RiloRope()) rope->takeUpSlack();
        if (_addColliderRoutine) stopRoutine(_addColliderRoutine);
        _addColliderRoutine = startRoutine(AddCollider());
    }
    if (UIHomePanel* home = UIManage::Find(&UIManage::HomePanel, "BeltDrag")) home->GameUIShow(true);
}

void BeltDrag::SeeBucklesWhereLetGo() {
    // The buckles see the end only in the physics step after it moved: a
    // flick that lets go in the frame it arrives would be judged by where it
    // was before, left recorded by a buckle it only passed through, or not
    // at all by the one it was dropped on.
    engine::Collider* own = gameObject()->getComponent<engine::Collider>();
    if (!own) return;
    const std::vector<engine::Collider*> under = engine::PhysicsWorld::get().overlapping(*own);
    const auto isUnder = [&](const BucklesTrigger* buckle) {
        return std::any_of(under.begin(), under.end(), [&](const engine::Collider* c) {
            return c->isTrigger && c->gameObject() == buckle->gameObject();
        });
    };
    if (BucklesTrigger* recorded = _curBucklesTrigger.get(); recorded && !isUnder(recorded)) {
        recorded->onTriggerExit(own);
    }
    if (!_isInBucklesList.empty()) return;
    // Of the buckles under the end, the one it was dropped nearest to.
    BucklesTrigger* nearest = nullptr;
    float nearestDistance = 0;
    for (engine::Collider* other : under) {
        BucklesTrigger* buckle = other->isTrigger ? other->gameObject()->getComponent<BucklesTrigger>() : nullptr;
        if (!buckle) continue;
        const float d = glm::length(buckle->transform()->position() - transform()->position());
        if (!nearest || d < nearestDistance) {
            nearest = buckle;
            nearestDistance = d;
        }
    }
    if (nearest) nearest->onTriggerEnter(own);
}

void BeltDrag::Move() {
    if (!_cameraController || !_cameraController->MainCamera()) return;
    // The end stays under the finger in its own plane (z kept).
    const engine::Vec3 current = transform()->position();
    const engine::Vec3 world = PointerInPlane(current);
    _wayFromHome.push_back(AtHomeDepth(world));
    transform()->setPosition(Follow(world));
}

engine::Vec3 BeltDrag::PointerInPlane(const engine::Vec3& onPlane) const {
    CameraController* controller = _cameraController.get();
    engine::Camera* camera = controller ? controller->MainCamera() : nullptr;
    if (!camera) return onPlane;
    const engine::Vec2 pointer = engine::Input::pointerPosition();
    // The camera may look down on the plane, so a point at the end's
    // distance from the camera would lie off it: where the pointer's ray meets it.
    const engine::Ray ray = camera->screenPointToRay(pointer);
    engine::Vec3 world;
    if (std::abs(ray.direction.z) > 1e-4f) {
        world = ray.origin + ray.direction * ((onPlane.z - ray.origin.z) / ray.direction.z);
    } else {
        world = camera->screenToWorldPoint({pointer.x, pointer.y, camera->worldToScreenPoint(onPlane).z});
    }
    return {world.x, world.y, onPlane.z};
}

engine::Vec3 BeltDrag::AtHomeDepth(const engine::Vec3& point) const { return {point.x, point.y, _originalPos.z}; }

engine::Vec3 BeltDrag::Follow(const engine::Vec3& wanted) const {
    // Kept outside what its rope meets, sliding over it: the rope it draws
    // after it goes round the cargo, never through it.
    const engine::Vec3 reached = WithinReach(wanted);
    engine::Rope* rope = RiloRope();
    return rope ? WithinReach(rope->slideFreeEnd(reached, {0, 0, 1})) : reached;
}

void BeltDrag::LayAsIfDraggedFromHome() {
    engine::Rope* rope = RiloRope();
    if (!rope || !rope->simulated() || _restShape.empty()) return;
    const engine::RopeSolver& solver = *rope->solver();
    // The way as the finger went, at the depth the end has at home; its
    // start moved home, and each later point by as much while it is no
    // nearer the drop than the start was, then by less the nearer it is.
    const engine::Vec3 toHome = _originalPos - _wayFromHome.front();
    const engine::Vec3 drop = _wayFromHome.back();
    const float startToDrop = std::max(glm::length(_wayFromHome.front() - drop), kNearTheDrop);
    rope->restoreShape(_restShape);
    transform()->setPosition(_originalPos);
    // A step for the press, where the end still lies at home, then one per move.
    const size_t stride = (_wayFromHome.size() + kMostLayingSteps - 1) / kMostLayingSteps;
    for (size_t i = 0; i < _wayFromHome.size(); ++i) {
        if (i > 0) {
            if (i % stride != 0 && i + 1 < _wayFromHome.size()) continue;
            const float toDrop = glm::length(_wayFromHome[i] - drop);
            const float share = std::min(1.0f, toDrop / startToDrop);
            transform()->setPosition(Follow(_wayFromHome[i] + toHome * share));
        }
        rope->simulate(float(engine::Time::fixedDeltaTime), solver.gravity, solver.iterations);
        rope->refreshPoints();
    }
}

engine::Rope* BeltDrag::RiloRope() const { return _riloRope ? _riloRope->getComponent<engine::Rope>() : nullptr; }

engine::Vec3 BeltDrag::WithinReach(const engine::Vec3& wanted) const {
    // A belt does not stretch: the end stops where its rope, pulled straight
    // from the anchor, would end, however far the pointer goes.
    const engine::Rope* rope = RiloRope();
    if (!rope || !rope->anchor) return wanted;
    const engine::Vec3 anchor = rope->anchor->position();
    const float length = rope->restLength();
    // The drag keeps the end's depth: the reach is a circle in its plane.
    const float dz = wanted.z - anchor.z;
    const float radius = std::sqrt(std::max(length * length - dz * dz, 0.0f));
    const engine::Vec2 offset(wanted.x - anchor.x, wanted.y - anchor.y);
    const float distance = glm::length(offset);
    if (distance <= radius) return wanted;
    const engine::Vec2 reached = engine::Vec2(anchor.x, anchor.y) + offset * (radius / distance);
    return {reached.x, reached.y, wanted.z};
}

engine::Routine BeltDrag::AddCollider() {
    // 0.1 s after the drop, or at once when the run starts before then: a
    // belt frozen without its collider would hold nothing at Go, and one
    // made a moment into the run would find the cargo already moving into it.
    const double until = engine::Time::time() + kColliderDelay;
    while (engine::Time::time() < until && !LevelService::Instance()->_isStartMove) {
        co_await engine::WaitForNextFrame{};
    }
    if (_riloRope && !_riloRopeCollider) {
        _riloRopeCollider = _riloRope->addComponent<engine::MeshCollider>();
        _riloRopeCollider->convex = true;
    }
}
