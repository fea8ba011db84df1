#include "engine/physics/BulletWorld.h"

namespace engine {

BulletWorld::BulletWorld()
    : dispatcher_(&configuration_),
      world_(std::make_unique<SteppedWorld>(&dispatcher_, &broadphase_, &solver_, &configuration_)) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Pairs in a fixed order, so a run never depends on where things sit in memory.
    world_->getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Bodies that do not move (sleeping, or static colliders) keep their bounds.
    world_->setForceUpdateAllAabbs(false);
    // Four substeps a step: fewer solver iterations per substep do as well as ten in one step.
    world_->getSolverInfo().m_numIterations = 6;
}

BulletWorld::~BulletWorld() {
    // The world's owner removes its bodies and constraints first.
    world_.reset();
}

void BulletWorld::substep(btScalar seconds) { world_->substep(seconds); }

}  // namespace engine
