#pragma once
// The per-level hub, added to the level object when it is placed: the
// level's dummies, rope solvers and buckles, gathered once, and the
// level-wide operations of the run and the hint. It also knows the
// vehicle's load space and the pieces it carries, for the verdict: a piece
// off the vehicle loses the level as one on the ground does.
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/RopeSolver.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/Dummy.h"
#include "game/gameplay/GroundTrigger.h"
#include "game/gameplay/LoadSpace.h"

class LevelController : public engine::Component {
public:
    void onCreate() override;
    void FreeDummy();
    void DummyReadyToShake();
    // Stops the rope simulation: every belt freezes where it lies.
    void RiloForbiden();
    // The hint: every buckle with a hint object blinks in its hint colour.
    void ShowBuckTX();
    // At the verdict: when a piece (a cargo item, or a dummy by the middle
    // of its body parts) lies outside the vehicle's load space (LoadSpace),
    // touching the ground or not, the level is lost the way the ground
    // loses it; true then.
    bool LoseIfPieceOffVehicle();

    std::vector<engine::Handle<Dummy>> _dummies;
    std::vector<engine::Handle<engine::RopeSolver>> _riloSolvers;
    std::vector<engine::Handle<BucklesTrigger>> _bucklesTriggers;

private:
    struct Piece {
        std::string name;
        std::vector<std::pair<engine::Handle<engine::Rigidbody>, LoadSpace::Bounds>> bodies;
    };
    void GatherPieces();
    bool Aboard(const Piece& piece) const;

    LoadSpace _loadSpace;
    std::vector<Piece> _pieces;
    engine::Handle<GroundTrigger> _ground;
};
