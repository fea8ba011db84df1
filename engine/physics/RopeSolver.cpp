/*
 * Steps a solver's ropes and moves ropes between solvers. Enabling registers with the physics
 * world and adopts ropes below that have no solver yet. Ownership is recorded twice, in the rope's
 * solver_ and in ropes_, so adopt() and release() update both.
 */
#include "engine/physics/RopeSolver.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rope.h"

namespace engine {

void RopeSolver::simulate(float dt) {
    // Iterates over a copy, so a rope adopted or released during a step cannot invalidate the
    // loop.
    for (const auto& rope : std::vector<Handle<Rope>>(ropes_)) {
        if (rope && rope->isActiveAndEnabled()) rope->simulate(dt, gravity, iterations);
    }
}

void RopeSolver::onEnable() {
    PhysicsWorld::get().addSolver(this);
    for (Rope* rope : gameObject()->getComponentsInChildren<Rope>()) {
        if (!rope->solver()) adopt(rope);
    }
}

void RopeSolver::onDisable() {
    // The ropes stay ours, frozen in our space.
    if (PhysicsWorld* world = PhysicsWorld::instance()) world->removeSolver(this);
}

void RopeSolver::adopt(Rope* rope) {
    if (rope->solver_.get() == this) return;
    if (RopeSolver* old = rope->solver_.get()) old->release(rope);
    // The particles move into this solver's space: lay the rope again there.
    const bool laid = !rope->chain_.empty();
    // Set before lay(), since the rope's frame() follows its solver.
    rope->solver_ = this;
    ropes_.emplace_back(rope);
    if (laid) rope->lay();
}

void RopeSolver::release(Rope* rope) {
    // Handles whose rope is gone are swept out here too.
    std::erase_if(ropes_, [&](const Handle<Rope>& h) { return h.get() == rope || !h; });
    if (rope->solver_.get() == this) rope->solver_ = nullptr;
}

}  // namespace engine
