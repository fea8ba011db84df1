#include "engine/physics/BulletWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/TagsAndLayers.h"

namespace engine {
namespace {

// Bullet writes through what its allocator returns without looking (its
// collision configuration's pools are cleared at once), so a failed
// allocation must not come back as a null: memory is had the way operator
// new has it. When malloc fails, the new handler runs (the game's reports
// the lack of memory and ends the process) or std::bad_alloc is thrown.
void* allocateForBullet(size_t size) {
    for (;;) {
        if (void* memory = std::malloc(size)) return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void freeForBullet(void* memory) { std::free(memory); }

// Before any Bullet object exists: the default allocator is malloc and free
// too, so whatever was had before is given back the same way.
const bool bulletAllocatorSet = (btAlignedAllocSetCustom(allocateForBullet, freeForBullet), true);

}  // namespace

BulletWorld::BulletWorld()
    : dispatcher_(&configuration_),
      world_(std::make_unique<SteppedWorld>(&dispatcher_, &broadphase_, &solver_, &configuration_)) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    world_->getPairCache()->setOverlapFilterCallback(&layerFilter_);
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

void BulletWorld::substep(btScalar seconds) {
    assert(seconds > 0 && std::isfinite(seconds) && "a substep lasts a finite, positive time");
    world_->substep(seconds);
}

bool BulletWorld::meet(const btCollisionObject& a, const btCollisionObject& b) {
    return TagsAndLayers::layersMeet(a.getUserIndex(), b.getUserIndex());
}

bool BulletWorld::LayerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
        return false;
    }
    return meet(*static_cast<const btCollisionObject*>(a->m_clientObject),
                *static_cast<const btCollisionObject*>(b->m_clientObject));
}

namespace {

btScalar reachOf(const btCollisionObject& body) {
    btVector3 centre;
    btScalar radius;
    body.getCollisionShape()->getBoundingSphere(centre, radius);
    return centre.length() + radius;
}

// How far the body's points reach from its origin, times how fast it turns:
// the most its turning adds to the speed of any of its points.
btScalar turningSpeed(const btRigidBody& body) {
    const btScalar turning = body.getAngularVelocity().length();
    return turning > 0 ? turning * reachOf(body) : 0;
}

// Looks for something the body meets fast enough, and near enough to be met, in this step.
struct FastMeeting final : btBroadphaseAabbCallback {
    const btRigidBody* body = nullptr;
    btScalar reach = 0;
    btScalar seconds = 0;
    const std::vector<btScalar>* turning = nullptr;  // turningSpeed by world array index
    bool found = false;

    // A bound on how fast any point of the body moves against `other`: against
    // a kinematic body, relative to the motion of that body's space (what
    // rides on a turning vehicle turns with it); against a dynamic one, point
    // against point.
    btScalar relativeSpeed(const btCollisionObject& other) const {
        const btRigidBody* o = btRigidBody::upcast(&other);
        if (!o) return body->getLinearVelocity().length() + (*turning)[size_t(body->getWorldArrayIndex())];
        if (o->isStaticOrKinematicObject()) {
            const btVector3 offset = body->getWorldTransform().getOrigin() - o->getWorldTransform().getOrigin();
            const btVector3 carried = o->getLinearVelocity() + o->getAngularVelocity().cross(offset);
            return (body->getLinearVelocity() - carried).length() +
                   (body->getAngularVelocity() - o->getAngularVelocity()).length() * reach;
        }
        return (body->getLinearVelocity() - o->getLinearVelocity()).length() +
               (*turning)[size_t(body->getWorldArrayIndex())] + (*turning)[size_t(o->getWorldArrayIndex())];
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (found || other == body || !other->hasContactResponse()) return true;
        // A pair of awake dynamic bodies is looked at once, from its first body.
        if (!other->isStaticOrKinematicObject() && other->isActive() && body->isActive() && other < body) return true;
        if (!body->checkCollideWith(other) || !BulletWorld::meet(*body, *other)) return true;
        const btBroadphaseProxy* own = body->getBroadphaseHandle();
        if (!(own->m_collisionFilterMask & proxy->m_collisionFilterGroup) ||
            !(proxy->m_collisionFilterMask & own->m_collisionFilterGroup)) {
            return true;
        }
        const btScalar speed = relativeSpeed(*other);
        const btVector3 travel = btVector3(1, 1, 1) * (speed * seconds);
        found = speed >= BulletWorld::kSteadySpeed &&
                TestAabbAgainstAabb2(own->m_aabbMin - travel, own->m_aabbMax + travel, proxy->m_aabbMin, proxy->m_aabbMax);
        return true;
    }
};

}  // namespace

bool BulletWorld::steady(btScalar seconds) {
    // How fast anything moves: bounds how far away what a body meets in this step can be.
    btScalar fastest = 0;
    const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    turning_.assign(size_t(objects.size()), 0);
    for (int i = 0; i < objects.size(); ++i) {
        const btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (!body || !body->isActive()) continue;
        turning_[size_t(i)] = turningSpeed(*body);
        fastest = std::max(fastest, body->getLinearVelocity().length() + turning_[size_t(i)]);
    }
    if (fastest < kSteadySpeed / 2) return true;

    // Sleeping bodies too: a vehicle that starts under its sleeping load meets it fast.
    FastMeeting meeting;
    meeting.seconds = seconds;
    meeting.turning = &turning_;
    const btVector3 around(1, 1, 1);
    for (int i = 0; i < objects.size(); ++i) {
        const btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (!body || body->isStaticOrKinematicObject() || !body->getBroadphaseHandle()) continue;
        meeting.body = body;
        meeting.reach = reachOf(*body);
        const btVector3 margin = around * ((body->getLinearVelocity().length() + turning_[size_t(i)] + fastest) * seconds);
        const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
        world_->getBroadphase()->aabbTest(proxy->m_aabbMin - margin, proxy->m_aabbMax + margin, meeting);
        if (meeting.found) return false;
    }
    return true;
}

}  // namespace engine
