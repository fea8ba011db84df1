#pragma once
// The per-level hub, added to the level object when it is placed: the
// level's dummies, rope solvers and buckles, gathered once, and the
// level-wide operations of the run and the hint.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/RopeSolver.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/Dummy.h"

class LevelController : public engine::Component {
public:
    void onCreate() override;
    void FreeDummy();
    void DummyReadyToShake();
    // Stops the rope simulation: every belt freezes where it lies.
    void RiloForbiden();
    // The hint: every buckle with a hint object blinks in its hint colour.
    void ShowBuckTX();

    std::vector<engine::Handle<Dummy>> _dummies;
    std::vector<engine::Handle<engine::RopeSolver>> _riloSolvers;
    std::vector<engine::Handle<BucklesTrigger>> _bucklesTriggers;
};
