/*
 * Gathers a level's dummies, rope solvers and buckles when the component is created, then runs
 * level-wide operations over the cached handles. Pieces are measured at that same moment, so the
 * verdict only has to move the stored boxes to where the bodies are now. The verdict asks
 * LoadSpace about one averaged centre per piece and loses through the GroundTrigger. Handles are
 * tested before use, because an object may have gone since it was gathered.
 */
#include "game/gameplay/LevelController.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/gameplay/CarController.h"
#include "game/gameplay/CarInsideController.h"
#include "game/gameplay/TransformEx.h"

namespace {
template <class T>
std::vector<engine::Handle<T>> gather(engine::GameObject* root) {
    std::vector<engine::Handle<T>> handles;
    for (T* t : root->getComponentsInChildren<T>()) handles.push_back(t);
    return handles;
}
}  // namespace

// GatherPieces must come last: it builds the dummy pieces from `_dummies`.
void LevelController::onCreate() {
    _dummies = gather<Dummy>(gameObject());
    _riloSolvers = gather<engine::RopeSolver>(gameObject());
    _bucklesTriggers = gather<BucklesTrigger>(gameObject());
    GatherPieces();
}

void LevelController::GatherPieces() {
    engine::GameObject* level = gameObject();
    engine::Component* mover = level->getComponentInChildren<CarController>();
    if (!mover) mover = level->getComponentInChildren<CarInsideController>();
    // With neither controller in the level, `_loadSpace` stays default and has no vehicle, which
    // turns the verdict check off.
    if (mover) _loadSpace = LoadSpace(*mover->transform());
    _ground = level->getComponentInChildren<GroundTrigger>();
    const auto bodyOf = [](engine::Rigidbody* rb) {
        return std::pair{engine::Handle<engine::Rigidbody>(rb), LoadSpace::boundsOf(*rb->transform())};
    };
    for (engine::Rigidbody* rb : level->getComponentsInChildren<engine::Rigidbody>()) {
        // A tagged cargo body is a piece of its own, while a dummy's bodies below share one piece
        // and are judged together.
        if (rb->gameObject()->compareTag("Objects")) _pieces.push_back({rb->gameObject()->name(), {bodyOf(rb)}});
    }
    for (const auto& dummy : _dummies) {
        Piece piece{dummy->gameObject()->name(), {}};
        for (const auto& rb : dummy->_rigidbodies) {
            if (rb) piece.bodies.push_back(bodyOf(rb.get()));
        }
        _pieces.push_back(std::move(piece));
    }
}

bool LevelController::Aboard(const Piece& piece) const {
    // By its centre: a dummy's is the middle of its body parts' centres.
    engine::Vec3 sum(0);
    // Counts only the bodies that add to the sum. Two parts with centres at x = -0.4 and x = 1.0
    // give 0.3, so a limb may stick out while the middle is still inside.
    int parts = 0;
    for (const auto& [rb, bounds] : piece.bodies) {
        if (!rb || bounds.empty) continue;
        sum += LoadSpace::centreOf(*rb->transform(), bounds);
        ++parts;
    }
    // With nothing left to measure the piece counts as aboard, and the test also keeps the
    // division from running with zero parts.
    return parts == 0 || _loadSpace.contains(sum / float(parts));
}

bool LevelController::LoseIfPieceOffVehicle() {
    if (!_loadSpace.vehicle()) return false;
    for (const Piece& piece : _pieces) {
        if (Aboard(piece)) continue;
        engine::Log::info("LevelController: " + piece.name + " is off the vehicle at the verdict");
        if (GroundTrigger* ground = _ground.get()) {
            ground->Lose();
        } else {
            engine::Log::error("LevelController: the level has no GroundTrigger to lose it through");
        }
        // Stops at the first piece found off, so one call reaches Lose at most once however many
        // pieces fell.
        return true;
    }
    return false;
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
        // A buckle without a hint object is passed over whole, so its colour is not changed
        // either.
        if (!buckle || !buckle->TX) continue;
        engine::GameObject* copy = engine::instantiate(buckle->TX.get());
        if (!copy) continue;
        copy->transform()->setParent(buckle->transform(), true);
        // Set after the parenting, since the offset is meant in the buckle's frame.
        copy->transform()->setLocalPosition({-1.3f, 0, 0});
        TransformEx::SetActiveEx(copy, false);
        buckle->ChangeColor();
    }
}
