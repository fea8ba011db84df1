#pragma once
// The physics system: Bullet behind the engine's components. Each fixed step
// of 0.02 s is simulated as kSubsteps manual substeps, or kSteadySubsteps in
// a steady step (see BulletWorld::steady: nothing starts, stops or moves fast
// against what it may touch; a vehicle cruising with its load); before each, every
// kinematic body (kinematic Rigidbodies, collider-only objects, triggers) is
// placed at the pose of that moment, interpolated between its pose at the
// last step and its transform's (or movePosition's) pose now, with the
// velocity of that motion. So contacts are found with all bodies at the same
// time, and a fast vehicle carries (and, stopping, throws) what lies on it.
// After the substeps dynamic bodies write their pose to their transforms,
// the enabled rope solvers step their ropes, and the step's trigger and
// collision events are gathered for deliverPhysicsEvents().
//
// Components register themselves when enabled; Bullet objects are built at
// the next step (or pick) after a change. Runs are deterministic: the same
// scene built in the same order from an empty physics world, with the same
// inputs, gives bit-identical results. The Bullet world is made afresh
// whenever it becomes empty (a level unloaded) and at Runtime::reset().
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/EngineContext.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/RopeChain.h"

namespace engine {

class BulletWorld;
class CableConstraint;
class Collider;
class ContactTracker;
class Joint;
class MeshCollider;
class PhysicsBody;
class Rigidbody;
class Rope;
class RopeSolver;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;  // m, from the ray's origin
};

class PhysicsWorld final : public EngineSystem {
public:
    static constexpr int kSubsteps = 4;
    static constexpr int kSteadySubsteps = 3;

    // The engine context's world; made and added to the runtime on first use.
    static PhysicsWorld& get() { return context().part<PhysicsWorld>(); }
    // The world if it was made (null while the context destroys it), for the
    // components leaving it.
    static PhysicsWorld* instance() { return context().findPart<PhysicsWorld>(); }

    PhysicsWorld();
    ~PhysicsWorld() override;

    // What a press at `screen` lands on, through Camera::main(): a collider
    // with a pointer reach that the ray hits; else the nearest one whose
    // outline on the screen is within its reach of the press and that is in
    // sight (the ray to its middle hits it first); else the first solid
    // collider along the ray.
    GameObject* pickObject(Vec2 screen) override;
    void stepPhysics(double dt) override;
    void deliverPhysicsEvents() override;
    void reset() override;

    // The first solid collider along the ray within `maxDistance` m (trigger volumes are not hit).
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit);
    Vec3 gravity() const;  // m/s²
    void setGravity(const Vec3& gravity);
    // The colliders (solid ones and trigger volumes, on layers that meet its
    // own) whose shapes overlap the collider's placed where its transform is
    // now, before any step has moved its body there.
    std::vector<Collider*> overlapping(const Collider& collider);
    // Whether a frozen belt holds the body: its pull-only cable is fixed on it.
    bool heldByBelt(const Rigidbody& body) const;
    // Whether two colliders touched (or overlapped) in the last step.
    bool touching(const Collider* a, const Collider* b) const;

    // The convex pieces of solid colliders whose bounds meet the box, except
    // those on the rope's own object, marked where they hold one of the
    // rope's ends (RopeObstacle::holdsStart, holdsEnd).
    void gatherRopeObstacles(const Rope& rope, const Vec3& boundsMin, const Vec3& boundsMax,
                             std::vector<RopeObstacle>& out);

    // Registration by the components (enabled / disabled / shape changed).
    void addRigidbody(Rigidbody* body);
    void removeRigidbody(Rigidbody* body);
    void addCollider(Collider* collider);
    void removeCollider(Collider* collider);
    void rebuildCollider(Collider* collider);
    void addJoint(Joint* joint);
    void removeJoint(Joint* joint);
    void addSolver(RopeSolver* solver);
    void removeSolver(RopeSolver* solver);
    void addRope(Rope* rope);
    void removeRope(Rope* rope);

    // Builds whatever changed since the last step (also done by each step).
    void sync();

private:
    struct JointRecord;
    struct CableRecord;

    // The phases of sync(): each collider joins its Rigidbody's compound or
    // stands alone (returns the belts' colliders placed afresh); compounds
    // are rebuilt; joints are made once both their bodies exist.
    std::vector<Handle<MeshCollider>> placeColliders();
    void rebuildCompounds();
    void buildJoints();
    PhysicsBody* createBody(Rigidbody* rigidbody, Collider* collider);
    void destroyBody(PhysicsBody* body);
    void buildShape(PhysicsBody& body);
    void addToWorld(PhysicsBody& body);
    void applyFields(PhysicsBody& body);
    void switchKinematic(PhysicsBody& body, bool kinematic);
    void prepareMotion(PhysicsBody& body, float dt);
    // Where a kinematic body that follows `frame` is at the end of this step.
    Pose poseAtStepEnd(const Transform* frame) const;
    void writeBack();
    void buildCable(PhysicsBody& ropeBody, MeshCollider& collider);
    void removeConstraintsOf(const PhysicsBody* body);
    void wakeAround(const PhysicsBody& body);
    void renewBulletWorldIfEmpty();
    Collider* nearestWithinReach(const Camera& camera, Vec2 screen);

    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    std::vector<Handle<Rigidbody>> rigidbodies_;
    std::vector<Handle<Collider>> colliders_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::vector<std::unique_ptr<CableRecord>> cables_;
    std::vector<Handle<RopeSolver>> solvers_;
    std::vector<Handle<Rope>> ropes_;
    std::vector<Handle<MeshCollider>> ropeColliders_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<PhysicsBody*> movingKinematic_;
    std::vector<bool> scripted_;  // bodies moved by movePosition in this step
    bool anyScripted_ = false;
    std::vector<PhysicsBody*> writeOrder_;
    uint64_t nextSerial_ = 1;
    bool dirty_ = false;
};

}  // namespace engine
