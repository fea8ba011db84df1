// How the physics world builds, rebuilds and removes its Bullet bodies, and
// readies each body for a step: its fields, its kinematic motion.
#include <algorithm>
#include <cassert>
#include <cmath>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldInternals.h"
#include "engine/physics/Rope.h"

namespace engine {

namespace {

// A kinematic body that jumps farther than this in one step was placed, not
// driven: it gets there without a velocity that would fling what it touches.
constexpr float kTeleportDistance = 2.0f;  // m
// Bullet's default sleeping speeds (0.8 m/s) would freeze a body still
// sliding slowly off a seat; only bodies that are really at rest sleep.
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s
// Bullet's 0.04 margin makes thin boxes fragile; a box keeps a quarter of its
// smallest half extent at most.
constexpr float kBoxMarginShare = 0.25f;

bool isIdentity(const Pose& p) {
    return glm::length(p.position) < 1e-6f && std::abs(std::abs(p.rotation.w) - 1.0f) < 1e-7f;
}

// The layer a body meets others on: its Rigidbody's object's, or its collider's.
int layerOf(const PhysicsBody& body) {
    if (const Rigidbody* rb = body.rigidbody.get()) return rb->gameObject()->layer();
    const Collider* c = body.colliderAt(0);
    return c ? c->gameObject()->layer() : 0;
}

}  // namespace

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const btVector3 half = toBt(glm::max(s.halfExtents, Vec3(1e-3f)));
            auto box = std::make_unique<btBoxShape>(half);
            box->setMargin(std::min(box->getMargin(), kBoxMarginShare * half[half.minAxis()]));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f));
        case ColliderShape::Kind::Capsule: {
            const float r = std::max(s.radius, 1e-3f), height = 2 * std::max(s.halfHeight, 0.0f);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, height);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, height);
            return std::make_unique<btCapsuleShape>(r, height);
        }
        case ColliderShape::Kind::Cylinder: {
            const float r = std::max(s.radius, 1e-3f), h = std::max(s.halfHeight, 1e-3f);
            if (s.axis == 0) return std::make_unique<btCylinderShapeX>(btVector3(h, r, r));
            if (s.axis == 2) return std::make_unique<btCylinderShapeZ>(btVector3(r, r, h));
            return std::make_unique<btCylinderShape>(btVector3(r, h, r));
        }
        case ColliderShape::Kind::Hull: {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : s.points) hull->addPoint(toBt(p), false);
            hull->recalcLocalAabb();
            return hull;
        }
    }
    return nullptr;
}

PhysicsBody* PhysicsWorld::createBody(Rigidbody* rigidbody, Collider* collider) {
    auto body = std::make_unique<PhysicsBody>();
    if (rigidbody) {
        body->rigidbody = rigidbody;
        body->frame = rigidbody->transform();
        body->kinematic = rigidbody->isKinematic;
    } else {
        body->frame = collider->frame();
        body->pieces = {collider};
        body->trigger = collider->isTrigger;
    }
    body->last = body->target = worldPose(body->frame.get());
    PhysicsBody* raw = body.get();
    bodies_.push_back(std::move(body));
    buildShape(*raw);
    if (!rigidbody && !raw->body) {
        bodies_.pop_back();
        return nullptr;
    }
    return raw;
}

void PhysicsWorld::buildShape(PhysicsBody& body) {
    body.reshape = false;
    const Pose framePose = worldPose(body.frame.get());
    std::vector<ColliderShape> described;
    std::vector<ColliderShape> pieces;
    std::vector<Handle<Collider>> owners;
    for (const auto& handle : body.pieces) {
        Collider* c = handle.get();
        if (!c) continue;
        assert(c->friction >= 0 && c->restitution >= 0 && c->pointerReach >= 0 &&
               "a collider's friction, restitution and pointer reach are never negative");
        described.clear();
        c->describeShape(described);
        const Pose offset = relative(framePose, worldPose(c->frame()));
        for (ColliderShape& s : described) {
            s.local = compose(offset, s.local);
            pieces.push_back(std::move(s));
            owners.emplace_back(c);
        }
    }
    if (!body.rigidbody && pieces.empty()) {
        if (Collider* c = body.colliderAt(0)) {
            Log::warning(format("Physics: the collider on '{0}' has no shape; it is left out", c->gameObject()->name()));
        }
        return;
    }

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    body.compound = !(pieces.size() == 1 && isIdentity(pieces[0].local)) && !pieces.empty();
    if (pieces.empty()) {
        shapes.push_back(std::make_unique<btEmptyShape>());
    } else if (!body.compound) {
        shapes.push_back(makeShape(pieces[0]));
    } else {
        auto compound = std::make_unique<btCompoundShape>(pieces.size() > 8);
        for (const ColliderShape& s : pieces) {
            shapes.push_back(makeShape(s));
            compound->addChildShape(s.local.toBt(), shapes.back().get());
        }
        shapes.push_back(std::move(compound));
    }
    body.pieces = std::move(owners);

    btCollisionShape* shape = shapes.back().get();
    if (!body.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape, btVector3(0, 0, 0));
        info.m_startWorldTransform = framePose.toBt();
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        const Collider* first = body.colliderAt(0);
        info.m_friction = first ? first->friction : 0.5f;
        info.m_restitution = first ? first->restitution : 0.0f;
        body.body = std::make_unique<btRigidBody>(info);
        body.body->setUserPointer(&body);
        body.shapes = std::move(shapes);
        if (Rigidbody* rb = body.rigidbody.get()) {
            body.body->setLinearVelocity(toBt(rb->pendingVelocity_));
            body.body->setAngularVelocity(toBt(rb->pendingAngularVelocity_));
        }
    } else {
        bullet_->remove(*body.body);
        body.body->setCollisionShape(shape);
        body.shapes = std::move(shapes);
        if (const Collider* first = body.colliderAt(0)) {
            body.body->setFriction(first->friction);
            body.body->setRestitution(first->restitution);
        }
    }
    body.appliedMass = -1;  // mass and inertia follow the new shape
    addToWorld(body);
}

void PhysicsWorld::addToWorld(PhysicsBody& body) {
    btRigidBody& b = *body.body;
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.trigger || body.shape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    b.setCollisionFlags(flags);
    b.setUserIndex(layerOf(body));
    if (body.kinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
    } else {
        const Rigidbody* rb = body.rigidbody.get();
        float mass = rb->mass;
        // A file's mass may be anything, and gets its warning; a NaN only comes from code.
        assert(!std::isnan(mass) && "a mass is a number of kilograms");
        if (!(mass > 0)) {
            Log::warning(format("Physics: '{0}' has mass {1}; a dynamic body needs a positive mass, 1 is used",
                                rb->gameObject()->name(), mass));
            mass = 1;
        }
        btVector3 inertia(0, 0, 0);
        if (body.shape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
            inertia = btVector3(mass, mass, mass) * 0.1f;
        } else {
            body.shape()->calculateLocalInertia(mass, inertia);
        }
        b.setMassProps(mass, inertia);
        body.appliedMass = rb->mass;
    }
    b.updateInertiaTensor();
    if (const Rigidbody* rb = body.rigidbody.get()) {
        b.setDamping(rb->drag, rb->angularDrag);
        body.appliedDrag = rb->drag;
        body.appliedAngularDrag = rb->angularDrag;
        body.appliedGravity = rb->useGravity;
        b.setFlags(rb->useGravity ? (b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (b.getFlags() | BT_DISABLE_WORLD_GRAVITY));
        if (!rb->useGravity) b.setGravity(btVector3(0, 0, 0));
    }
    const int group = body.trigger ? CollisionGroup::Trigger
                      : body.kinematic ? CollisionGroup::Kinematic
                                       : CollisionGroup::Dynamic;
    // A belt holds nothing while its rope is simulated: its collider meets
    // nothing until the rope freezes (then the shape is made again), so a
    // belt dragged through the cargo, or settling over it, never shoves it.
    const auto* mesh = body.rigidbody ? nullptr : dynamic_cast<const MeshCollider*>(body.colliderAt(0));
    const bool holdsNothingYet = mesh && mesh->rope() && mesh->rope()->simulated();
    bullet_->add(b, group, holdsNothingYet ? 0 : CollisionGroup::maskFor(group));
    // Bullet keeps an awake kinematic body waking everything it touches, so
    // kinematic bodies are awake only in the steps they move.
    if (!body.kinematic) b.activate(true);
}

void PhysicsWorld::destroyBody(PhysicsBody* body) {
    wakeAround(*body);
    removeConstraintsOf(body);
    if (body->body) bullet_->remove(*body->body);
    for (const auto& piece : body->pieces) {
        if (piece && piece->body_ == body) piece->body_ = nullptr;
    }
    if (Rigidbody* rb = body->rigidbody.get(); rb && rb->body_ == body) rb->body_ = nullptr;
    // Colliders of a destroyed Rigidbody stand alone (or join another body) at the next sync.
    for (const auto& handle : colliders_) {
        if (handle && handle->body_ == body) handle->body_ = nullptr;
    }
    std::erase_if(bodies_, [&](const std::unique_ptr<PhysicsBody>& b) { return b.get() == body; });
    dirty_ = true;
    renewBulletWorldIfEmpty();
}

void PhysicsWorld::renewBulletWorldIfEmpty() {
    if (!bodies_.empty()) return;
    for (auto& joint : joints_) {
        if (joint->constraint) bullet_->world().removeConstraint(joint->constraint.get());
        joint->constraint.reset();
    }
    const btVector3 gravity = bullet_->world().getGravity();
    bullet_ = std::make_unique<BulletWorld>();
    bullet_->world().setGravity(gravity);
}

void PhysicsWorld::removeConstraintsOf(const PhysicsBody* body) {
    for (auto& joint : joints_) {
        if (joint->constraint && (joint->own == body || joint->other == body)) {
            bullet_->world().removeConstraint(joint->constraint.get());
            joint->constraint.reset();
            joint->own = joint->other = nullptr;
            dirty_ = true;  // rebuilt when both bodies exist again
        }
    }
    std::erase_if(cables_, [&](const std::unique_ptr<CableRecord>& c) {
        if (c->rope != body && c->first != body && c->last != body) return false;
        bullet_->world().removeConstraint(c->constraint.get());
        return true;
    });
}

void PhysicsWorld::wakeAround(const PhysicsBody& body) {
    if (!body.body || !body.body->getBroadphaseHandle()) return;
    const btBroadphaseProxy* proxy = body.body->getBroadphaseHandle();
    for (auto& other : bodies_) {
        if (other.get() == &body || other->kinematic || !other->body || !other->body->getBroadphaseHandle()) continue;
        const btBroadphaseProxy* p = other->body->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, p->m_aabbMin, p->m_aabbMax)) {
            other->body->activate(true);
        }
    }
}

void PhysicsWorld::applyFields(PhysicsBody& body) {
    Rigidbody* rb = body.rigidbody.get();
    if (!rb || !body.body) return;
    btRigidBody& b = *body.body;
    if (rb->isKinematic != body.kinematic) switchKinematic(body, rb->isKinematic);
    assert(rb->drag >= 0 && rb->angularDrag >= 0 && std::isfinite(rb->drag) && std::isfinite(rb->angularDrag) &&
           "a drag is a finite, non-negative share per second");
    if (rb->drag != body.appliedDrag || rb->angularDrag != body.appliedAngularDrag) {
        b.setDamping(rb->drag, rb->angularDrag);
        body.appliedDrag = rb->drag;
        body.appliedAngularDrag = rb->angularDrag;
    }
    if (rb->useGravity != body.appliedGravity || (!body.kinematic && rb->mass != body.appliedMass)) {
        bullet_->remove(b);
        addToWorld(body);
    }
    if (!body.kinematic) {
        const Vec3 impulse = rb->pendingForce_ * float(Time::fixedDeltaTime) + rb->pendingImpulse_;
        if (impulse != Vec3(0)) {
            b.applyCentralImpulse(toBt(impulse));
            b.activate(true);
        }
    }
    rb->pendingForce_ = rb->pendingImpulse_ = Vec3(0);
}

void PhysicsWorld::switchKinematic(PhysicsBody& body, bool kinematic) {
    btRigidBody& b = *body.body;
    // Released from a vehicle, a body goes on with the pose and the velocity
    // it had while it was carried.
    const btVector3 linear = b.getLinearVelocity();
    const btVector3 angular = b.getAngularVelocity();
    bullet_->remove(b);
    body.kinematic = kinematic;
    addToWorld(body);
    if (kinematic) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        body.last = body.target = Pose::from(b.getWorldTransform());
        body.linearVelocity = body.angularVelocity = btVector3(0, 0, 0);
    } else {
        b.setLinearVelocity(linear);
        b.setAngularVelocity(angular);
    }
}

Pose PhysicsWorld::poseAtStepEnd(const Transform* frame) const {
    // A kinematic body moved through movePosition writes its transform only
    // after the step; read from its transform, whatever hangs below it (a
    // belt end, a frozen belt, a buckle) would trail it by a whole step
    // (0.28 m at 14 m/s) and be dragged along a step late.
    if (anyScripted_) {
        for (const Transform* t = frame; t; t = t->parent()) {
            const Rigidbody* rb = t->gameObject()->getComponent<Rigidbody>();
            const PhysicsBody* carrier = rb ? rb->body_ : nullptr;
            if (carrier && carrier->kinematic && carrier->movedByScript) {
                return compose(carrier->target, relative(worldPose(t), worldPose(frame)));
            }
        }
    }
    return worldPose(frame);
}

void PhysicsWorld::prepareMotion(PhysicsBody& body, float dt) {
    btRigidBody& b = *body.body;
    Rigidbody* rb = body.rigidbody.get();
    const bool scripted = rb && (rb->movePosition_ || rb->moveRotation_);
    if (!body.kinematic) {
        if (scripted) {
            const Pose current = Pose::from(b.getWorldTransform());
            const Pose to{rb->movePosition_.value_or(current.position), rb->moveRotation_.value_or(current.rotation)};
            b.setWorldTransform(to.toBt());
            b.setInterpolationWorldTransform(b.getWorldTransform());
            b.activate(true);
            rb->movePosition_.reset();
            rb->moveRotation_.reset();
        }
        return;
    }
    if (scripted) {
        body.target = {rb->movePosition_.value_or(body.last.position), rb->moveRotation_.value_or(body.last.rotation)};
        body.movedByScript = true;
        rb->movePosition_.reset();
        rb->moveRotation_.reset();
    } else if (const Transform* frame = body.frame.get()) {
        body.target = poseAtStepEnd(frame);
    }
    body.moving = !(body.target == body.last);
    bool placed = false;
    if (body.moving && glm::length(body.target.position - body.last.position) > kTeleportDistance) {
        body.last = body.target;
        body.moving = false;
        placed = true;
        b.setWorldTransform(body.target.toBt());
        b.setInterpolationWorldTransform(b.getWorldTransform());
        b.activate(true);
    }
    if (!body.moving) {
        // A body just placed stays awake for this step: two resting bodies are
        // never paired, so its new overlaps (a belt end dropped onto a buckle)
        // would otherwise go unnoticed.
        if (!placed && b.getActivationState() != ISLAND_SLEEPING) {
            bullet_->world().updateSingleAabb(&b);
            b.setActivationState(ISLAND_SLEEPING);
        }
        if (!body.linearVelocity.isZero() || !body.angularVelocity.isZero()) {
            body.linearVelocity = body.angularVelocity = btVector3(0, 0, 0);
            b.setLinearVelocity(body.linearVelocity);
            b.setAngularVelocity(body.angularVelocity);
        }
        return;
    }
    body.linearVelocity = toBt((body.target.position - body.last.position) / dt);
    Quat turn = body.target.rotation * glm::inverse(body.last.rotation);
    if (turn.w < 0) turn = -turn;
    const float angle = glm::angle(turn);
    body.angularVelocity = angle > 1e-7f ? toBt(glm::axis(turn) * (angle / dt)) : btVector3(0, 0, 0);
    // Already now, for BulletWorld::steady.
    b.setLinearVelocity(body.linearVelocity);
    b.setAngularVelocity(body.angularVelocity);
    b.activate(true);
    movingKinematic_.push_back(&body);
}

}  // namespace engine
