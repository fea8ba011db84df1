#include "game/gameplay/LevelController.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/TransformEx.h"

namespace {
template <class T>
std::vector<engine::Handle<T>> gather(engine::GameObject* root) {
    std::vector<engine::Handle<T>> handles;
    for (T* t : root->getComponentsInChildren<T>()) handles.push_back(t);
    return handles;
}
}  // namespace

void LevelController::onCreate() {
    _dummies = gather<Dummy>(gameObject());
    _riloSolvers = gather<engine::RopeSolver>(gameObject());
    _bucklesTriggers = gather<BucklesTrigger>(gameObject());
}

void LevelController::FreeDummy() {
    for (auto& dummy : _dummies) {
        if (dummy) dummy->FreeDummy();
    }
}

void LevelController::DummyReadyToShake() {
    for (auto& dummy : _dummies) {
        if (dummy) dummy->ReadyToShake();
    }
}

void LevelController::RiloForbiden() {
    for (auto& solver : _riloSolvers) {
        if (solver) solver->setEnabled(false);
    }
}

void LevelController::ShowBuckTX() {
    for (auto& buckle : _bucklesTriggers) {
        if (!buckle || !buckle->TX) continue;
        engine::GameObject* copy = engine::instantiate(buckle->TX.get());
        if (!copy) continue;
        copy->transform()->setParent(buckle->transform(), true);
        copy->transform()->setLocalPosition({-1.3f, 0, 0});
        TransformEx::SetActiveEx(copy, false);
        buckle->ChangeColor();
    }
}
