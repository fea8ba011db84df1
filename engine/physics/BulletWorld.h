#pragma once
// Bullet's dynamics world with everything it needs, stepped one substep at a
// time: the caller places the kinematic bodies itself before each substep
// (at the pose of that moment, with the velocity of their motion), so
// Bullet's own kinematic bookkeeping and motion states are not used.
// Internal to engine/physics; the benchmark builds its plain scene on it too.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine {

// Which pairs Bullet looks at: a dynamic body meets everything, a trigger
// volume meets every body, kinematic and static bodies do not meet each other.
namespace CollisionGroup {
constexpr int Dynamic = 1;
constexpr int Kinematic = 2;
constexpr int Trigger = 4;
constexpr int maskFor(int group) {
    return group == Dynamic ? (Dynamic | Kinematic | Trigger) : group == Kinematic ? (Dynamic | Trigger)
                                                                                   : (Dynamic | Kinematic);
}
}  // namespace CollisionGroup

class BulletWorld {
public:
    // Whether two bodies may meet: their groups (above) and their layers
    // (TagsAndLayers::layersMeet; a body's user index holds its layer, -1
    // for none).
    static bool meet(const btCollisionObject& a, const btCollisionObject& b);

    // Relative speed below which three substeps move a body no farther into
    // what it meets (3.3 cm per substep) than four substeps do at 10 m/s (5 cm),
    // the dead stop the belts are built to hold.
    static constexpr btScalar kSteadySpeed = 7.5;  // m/s

    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    btDiscreteDynamicsWorld& world() { return *world_; }
    // One substep of `seconds` (positive): gravity, collisions, the solver, integration.
    void substep(btScalar seconds);

    // Whether the next step of `seconds` is steady and may take fewer
    // substeps: every dynamic body (awake or asleep) moves slower than
    // kSteadySpeed relative to everything it could meet in the step (counted
    // at its farthest point). A vehicle cruising with its load is steady; a
    // start (also under a sleeping load), a stop, a throw or a fast fall is
    // not. Kinematic bodies must already have the velocity of their motion in
    // this step.
    bool steady(btScalar seconds);

    void add(btRigidBody& body, int group) { add(body, group, CollisionGroup::maskFor(group)); }
    void add(btRigidBody& body, int group, int mask) { world_->addRigidBody(&body, group, mask); }
    void remove(btRigidBody& body) { world_->removeRigidBody(&body); }

private:
    class SteppedWorld final : public btDiscreteDynamicsWorld {
    public:
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void substep(btScalar seconds) {
            applyGravity();
            internalSingleStepSimulation(seconds);
            clearForces();
        }
    };
    struct LayerFilter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    LayerFilter layerFilter_;
    std::unique_ptr<SteppedWorld> world_;
    std::vector<btScalar> turning_;  // steady()'s scratch
};

}  // namespace engine
