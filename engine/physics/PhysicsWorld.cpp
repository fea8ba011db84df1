#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "engine/core/GameObject.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/CableConstraint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeSolver.h"

namespace engine {

struct PhysicsWorld::JointRecord {
    Handle<Joint> joint;
    std::unique_ptr<btTypedConstraint> constraint;
    PhysicsBody* own = nullptr;
    PhysicsBody* other = nullptr;
};

struct PhysicsWorld::CableRecord {
    Handle<Collider> collider;
    PhysicsBody* rope = nullptr;
    PhysicsBody* first = nullptr;
    PhysicsBody* last = nullptr;
    std::unique_ptr<CableConstraint> constraint;
};

namespace {

PhysicsWorld* gInstance = nullptr;

// A kinematic body that jumps farther than this in one step was placed, not
// driven: it gets there without a velocity that would fling what it touches.
constexpr float kTeleportDistance = 2.0f;  // m
// Bullet's default sleeping speeds (0.8 m/s) would freeze a body still
// sliding slowly off a seat; only bodies that are really at rest sleep.
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s
// A rope particle this close to a body's surface (beyond the rope's radius)
// touches it when the belt's cable is made.
constexpr float kCableTouch = 0.03f;  // m
// Bullet's 0.04 margin makes thin boxes fragile; a box keeps a quarter of its
// smallest half extent at most.
constexpr float kBoxMarginShare = 0.25f;

Pose worldPose(const Transform* t) { return {t->position(), t->rotation()}; }

Pose relative(const Pose& parent, const Pose& child) {
    const Quat inverse = glm::inverse(parent.rotation);
    return {inverse * (child.position - parent.position), glm::normalize(inverse * child.rotation)};
}

Pose compose(const Pose& a, const Pose& b) {
    return {a.position + a.rotation * b.position, glm::normalize(a.rotation * b.rotation)};
}

bool isIdentity(const Pose& p) {
    return glm::length(p.position) < 1e-6f && std::abs(std::abs(p.rotation.w) - 1.0f) < 1e-7f;
}

Pose interpolate(const Pose& a, const Pose& b, float t) {
    return {a.position + (b.position - a.position) * t, glm::slerp(a.rotation, b.rotation, t)};
}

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

// x along `axis`, the other two axes chosen square to it.
btMatrix3x3 basisAlong(Vec3 axis) {
    axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 z = glm::normalize(glm::cross(axis, helper));
    const Vec3 y = glm::cross(z, axis);
    return btMatrix3x3(axis.x, y.x, z.x, axis.y, y.y, z.y, axis.z, y.z, z.z);
}

// The layer a body meets others on: its Rigidbody's object's, or its collider's.
int layerOf(const PhysicsBody& body) {
    if (const Rigidbody* rb = body.rigidbody.get()) return rb->gameObject()->layer();
    const Collider* c = body.colliderAt(0);
    return c ? c->gameObject()->layer() : 0;
}

int depthOf(const Transform* t) {
    int depth = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
    return depth;
}

template <class Visit>
void forEachPiece(const PhysicsBody& body, Visit&& visit) {
    btCollisionShape* shape = body.shape();
    if (!shape || !body.body) return;
    const btTransform& world = body.body->getWorldTransform();
    if (body.compound) {
        auto* compound = static_cast<btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            visit(compound->getChildShape(i), world * compound->getChildTransform(i), body.colliderAt(i));
        }
    } else if (shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) {
        visit(shape, world, body.colliderAt(0));
    }
}

}  // namespace

PhysicsWorld& PhysicsWorld::get() {
    static PhysicsWorld world;
    return world;
}

PhysicsWorld* PhysicsWorld::instance() { return gInstance; }

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<BulletWorld>()), contacts_(std::make_unique<ContactTracker>()) {
    gInstance = this;
    Runtime::get().addSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    Runtime::get().removeSystem(this);
    // Components may outlive the world at process exit: they find no world
    // then, and nothing here touches them.
    for (auto& cable : cables_) bullet_->world().removeConstraint(cable->constraint.get());
    for (auto& joint : joints_) {
        if (joint->constraint) bullet_->world().removeConstraint(joint->constraint.get());
    }
    for (auto& body : bodies_) {
        if (body->body) bullet_->remove(*body->body);
    }
    gInstance = nullptr;
}

// ---- registration ----------------------------------------------------------

// Each component is added once when it is enabled and removed when it is
// disabled; a second add would give it two bodies.
template <class T>
bool registered(const std::vector<Handle<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const Handle<T>& h) { return h.get() == item; });
}

void PhysicsWorld::addRigidbody(Rigidbody* body) {
    assert(body && !registered(rigidbodies_, body) && "a Rigidbody is added once, while it is enabled");
    rigidbodies_.emplace_back(body);
    dirty_ = true;
}

void PhysicsWorld::removeRigidbody(Rigidbody* rigidbody) {
    std::erase_if(rigidbodies_, [&](const Handle<Rigidbody>& h) { return h.get() == rigidbody || !h; });
    if (PhysicsBody* body = rigidbody->body_) destroyBody(body);
    rigidbody->body_ = nullptr;
    dirty_ = true;
}

void PhysicsWorld::addCollider(Collider* collider) {
    assert(collider && !registered(colliders_, collider) && "a Collider is added once, while it is enabled");
    collider->serial_ = nextSerial_++;
    colliders_.emplace_back(collider);
    dirty_ = true;
}

void PhysicsWorld::removeCollider(Collider* collider) {
    std::erase_if(colliders_, [&](const Handle<Collider>& h) { return h.get() == collider || !h; });
    rebuildCollider(collider);
    collider->body_ = nullptr;
}

void PhysicsWorld::rebuildCollider(Collider* collider) {
    std::erase_if(cables_, [&](const std::unique_ptr<CableRecord>& c) {
        if (c->collider && c->collider.get() != collider) return false;
        bullet_->world().removeConstraint(c->constraint.get());
        return true;
    });
    if (PhysicsBody* body = collider->body_) {
        if (body->rigidbody) {
            body->reshape = true;
        } else {
            destroyBody(body);
        }
    }
    collider->body_ = nullptr;
    dirty_ = true;
}

void PhysicsWorld::addJoint(Joint* joint) {
    assert(joint &&
           std::none_of(joints_.begin(), joints_.end(), [&](const auto& r) { return r->joint.get() == joint; }) &&
           "a Joint is added once, while it is enabled");
    auto record = std::make_unique<JointRecord>();
    record->joint = joint;
    joints_.push_back(std::move(record));
    dirty_ = true;
}

void PhysicsWorld::removeJoint(Joint* joint) {
    std::erase_if(joints_, [&](const std::unique_ptr<JointRecord>& r) {
        if (r->joint.get() != joint && r->joint) return false;
        if (r->constraint) bullet_->world().removeConstraint(r->constraint.get());
        return true;
    });
}

void PhysicsWorld::addSolver(RopeSolver* solver) {
    assert(solver && !registered(solvers_, solver) && "a RopeSolver is added once, while it is enabled");
    solvers_.emplace_back(solver);
}

void PhysicsWorld::removeSolver(RopeSolver* solver) {
    std::erase_if(solvers_, [&](const Handle<RopeSolver>& h) { return h.get() == solver || !h; });
}

void PhysicsWorld::addRope(Rope* rope) {
    assert(rope && !registered(ropes_, rope) && "a Rope is added once, while it is enabled");
    ropes_.emplace_back(rope);
}

void PhysicsWorld::removeRope(Rope* rope) {
    std::erase_if(ropes_, [&](const Handle<Rope>& h) { return h.get() == rope || !h; });
}

// ---- building --------------------------------------------------------------

void PhysicsWorld::sync() {
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(rigidbodies_, [](const Handle<Rigidbody>& h) { return !h; });
    std::erase_if(colliders_, [](const Handle<Collider>& h) { return !h; });

    for (const auto& handle : rigidbodies_) {
        Rigidbody* rb = handle.get();
        if (!rb->body_) rb->body_ = createBody(rb, nullptr);
    }

    // Each solid collider joins the nearest Rigidbody above it; the rest stand
    // alone. A rope's collider always stands alone: it follows its rope (and
    // is made afresh when the rope freezes), which a vehicle's compound could
    // not do without being rebuilt, and it must never become part of the
    // vehicle that carries the very pieces it holds.
    std::vector<Handle<MeshCollider>> newRopeColliders;
    for (const auto& handle : colliders_) {
        Collider* c = handle.get();
        auto* mesh = dynamic_cast<MeshCollider*>(c);
        const bool ropeCollider = mesh && mesh->rope();
        PhysicsBody* home = nullptr;
        if (!c->isTrigger && !ropeCollider) {
            for (Transform* t = c->transform(); t && !home; t = t->parent()) {
                if (auto* rb = t->gameObject()->getComponent<Rigidbody>(); rb && rb->body_) home = rb->body_;
            }
        }
        PhysicsBody* current = c->body_;
        if (current && !current->rigidbody && !home) continue;  // already standing alone
        if (current && current == home) continue;
        if (current) {
            if (current->rigidbody) {
                current->reshape = true;
            } else {
                destroyBody(current);
            }
            c->body_ = nullptr;
        }
        if (home) {
            c->body_ = home;
            home->reshape = true;
        } else {
            c->body_ = createBody(nullptr, c);
        }
        if (c->body_ && ropeCollider) newRopeColliders.emplace_back(mesh);
    }
    std::erase_if(ropeColliders_, [](const Handle<MeshCollider>& h) { return !h; });
    for (const auto& rope : newRopeColliders) {
        if (std::find(ropeColliders_.begin(), ropeColliders_.end(), rope) == ropeColliders_.end()) {
            ropeColliders_.push_back(rope);
        }
    }

    for (auto& body : bodies_) {
        if (!body->rigidbody || !body->reshape) continue;
        body->pieces.clear();
        for (const auto& handle : colliders_) {
            if (handle->body_ == body.get()) body->pieces.push_back(handle);
        }
        buildShape(*body);
    }

    for (auto& record : joints_) {
        Joint* joint = record->joint.get();
        if (record->constraint || !joint) continue;
        Rigidbody* ownRb = joint->gameObject()->getComponent<Rigidbody>();
        PhysicsBody* own = ownRb ? ownRb->body_ : nullptr;
        PhysicsBody* other = joint->connectedBody ? joint->connectedBody->body_ : nullptr;
        if (!own || !own->body || (joint->connectedBody && (!other || !other->body))) continue;
        const Pose ownPose = Pose::from(own->body->getWorldTransform());
        const Transform* t = joint->transform();
        const Vec3 anchorWorld = t->transformPoint(joint->anchor);
        btTransform ownFrame(basisAlong(joint->axis), toBt(glm::inverse(ownPose.rotation) * (anchorWorld - ownPose.position)));
        const btTransform worldFrame = own->body->getWorldTransform() * ownFrame;
        const btTransform otherFrame = other ? other->body->getWorldTransform().inverse() * worldFrame : worldFrame;
        btRigidBody& otherBody = other ? *other->body : btTypedConstraint::getFixedBody();
        record->constraint.reset(joint->createConstraint(*own->body, otherBody, ownFrame, otherFrame));
        record->own = own;
        record->other = other;
        bullet_->world().addConstraint(record->constraint.get(), !joint->enableCollision);
    }

    // After the compounds, so the belt's cable sees the bodies it holds; a
    // belt pulls only once it is frozen.
    for (const auto& collider : newRopeColliders) {
        if (collider && collider->body_ && collider->body_->body && !collider->rope()->simulated()) {
            buildCable(*collider->body_, *collider);
        }
    }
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
        assert(rb->drag >= 0 && rb->angularDrag >= 0 && std::isfinite(rb->drag) && std::isfinite(rb->angularDrag) &&
               "a drag is a finite, non-negative share per second");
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

void PhysicsWorld::buildCable(PhysicsBody& ropeBody, MeshCollider& collider) {
    Rope* rope = collider.rope();
    const std::vector<Vec3>& points = rope->points();
    if (points.size() < 3) return;
    const Transform* frame = rope->frame();
    const float reach = rope->radius + kCableTouch;
    const int ropeLayer = collider.gameObject()->layer();

    // The first and the last particle lying on a body the belt can hold: not
    // the vehicle that carries the belt's solver, nor the belt's own ends
    // (the end the player drags is a body of its own, and the particles
    // next to it lie on it).
    const auto carriesEnd = [&](const Transform* body) {
        return (rope->anchor && rope->anchor->isChildOf(body)) || (rope->freeEnd && rope->freeEnd->isChildOf(body));
    };
    int firstIndex = -1, lastIndex = -1;
    PhysicsBody* first = nullptr;
    PhysicsBody* last = nullptr;
    Vec3 surface(0);  // the sum of the held surfaces' outward normals where the belt lies on them
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        PhysicsBody* nearest = nullptr;
        float nearestDistance = reach;
        Vec3 nearestNormal(0);
        for (auto& body : bodies_) {
            if (!body->rigidbody || !body->body) continue;
            const Transform* t = body->rigidbody->transform();
            if (frame->isChildOf(t) || carriesEnd(t) || !TagsAndLayers::layersMeet(ropeLayer, body->body->getUserIndex())) {
                continue;
            }
            forEachPiece(*body, [&](const btCollisionShape* shape, const btTransform& world, Collider*) {
                RopeObstacle piece{shape, world, {}, {}};
                float distance;
                Vec3 normal;
                if (distanceToObstacle(piece, points[i], distance, normal) && distance <= nearestDistance) {
                    nearestDistance = distance;
                    nearest = body.get();
                    nearestNormal = normal;
                }
            });
        }
        if (!nearest) continue;
        surface += nearestNormal;
        if (firstIndex < 0) {
            firstIndex = int(i);
            first = nearest;
        }
        lastIndex = int(i);
        last = nearest;
    }
    if (!first) return;
    // A belt pulls what it wraps, not what it merely touches: the pull of its
    // two free spans must press on the surfaces it lies on (a strap over a
    // crate pulls it down onto the deck), not draw away from them (a loop of
    // slack strap on the deck against the back of a drum would only come away).
    const Vec3 pull = glm::normalize(points.front() - points[size_t(firstIndex)]) +
                      glm::normalize(points.back() - points[size_t(lastIndex)]);
    if (glm::dot(pull, surface) >= 0) return;

    // The belt's ends in its frame, from where the frame was when the points were taken.
    const btTransform frameWorld = rope->pointsFrame().toBt();
    auto record = std::make_unique<CableRecord>();
    record->collider = &collider;
    record->rope = &ropeBody;
    record->first = first;
    record->last = last;
    record->constraint = std::make_unique<CableConstraint>(
        *first->body, first->body->getWorldTransform().invXform(toBt(points[size_t(firstIndex)])), *last->body,
        last->body->getWorldTransform().invXform(toBt(points[size_t(lastIndex)])), *ropeBody.body,
        frameWorld.invXform(toBt(points.front())), frameWorld.invXform(toBt(points.back())));
    bullet_->world().addConstraint(record->constraint.get(), false);
    cables_.push_back(std::move(record));
}

// ---- stepping --------------------------------------------------------------

void PhysicsWorld::applyFields(PhysicsBody& body) {
    Rigidbody* rb = body.rigidbody.get();
    if (!rb || !body.body) return;
    btRigidBody& b = *body.body;
    if (rb->isKinematic != body.kinematic) switchKinematic(body, rb->isKinematic);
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

void PhysicsWorld::stepPhysics(double dt) {
    // Belts whose rope moved on, froze or thawed get their shape made again.
    for (const auto& rope : ropeColliders_) {
        if (rope && rope->body_ && rope->outOfDate()) rebuildCollider(rope.get());
    }
    sync();
    const float step = float(dt);
    movingKinematic_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) applyFields(*bodies_[i]);
    // Bodies moved by movePosition first: what is fixed below them follows
    // their target within this same step (see poseAtStepEnd).
    scripted_.assign(bodies_.size(), false);
    anyScripted_ = false;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        const Rigidbody* rb = bodies_[i]->rigidbody.get();
        scripted_[i] = rb && (rb->movePosition_ || rb->moveRotation_);
        if (scripted_[i]) {
            prepareMotion(*bodies_[i], step);
            anyScripted_ = true;
        }
    }
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (!scripted_[i]) prepareMotion(*bodies_[i], step);
    }

    const int substeps = bullet_->steady(step) ? kSteadySubsteps : kSubsteps;
    const float h = step / float(substeps);
    btDispatcher& dispatcher = *bullet_->world().getDispatcher();
    for (int s = 0; s < substeps; ++s) {
        const float t = float(s) / float(substeps);
        for (PhysicsBody* body : movingKinematic_) {
            btRigidBody& b = *body->body;
            b.setWorldTransform(interpolate(body->last, body->target, t).toBt());
            b.setInterpolationWorldTransform(b.getWorldTransform());
            b.setLinearVelocity(body->linearVelocity);
            b.setAngularVelocity(body->angularVelocity);
        }
        bullet_->substep(h);
        contacts_->gather(dispatcher);
    }
    for (PhysicsBody* body : movingKinematic_) {
        body->body->setWorldTransform(body->target.toBt());
        body->body->setInterpolationWorldTransform(body->body->getWorldTransform());
        body->last = body->target;
    }
    writeBack();

    for (const auto& solver : std::vector<Handle<RopeSolver>>(solvers_)) {
        if (solver && solver->isActiveAndEnabled()) solver->simulate(step);
    }
    for (const auto& rope : ropes_) {
        if (rope) rope->refreshPoints();
    }
    contacts_->finishStep();
}

void PhysicsWorld::writeBack() {
    writeOrder_.clear();
    for (auto& body : bodies_) {
        if (body->rigidbody && (!body->kinematic || body->movedByScript)) {
            body->depth = depthOf(body->rigidbody->transform());
            writeOrder_.push_back(body.get());
        }
    }
    // Parents first: a child's world pose is set against its parent's final one.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const PhysicsBody* a, const PhysicsBody* b) { return a->depth < b->depth; });
    for (PhysicsBody* body : writeOrder_) {
        const Pose pose = Pose::from(body->body->getWorldTransform());
        body->rigidbody->transform()->setPositionAndRotation(pose.position, pose.rotation);
        body->movedByScript = false;
    }
}

void PhysicsWorld::deliverPhysicsEvents() { contacts_->deliver(); }

void PhysicsWorld::reset() {
    for (auto& cable : cables_) bullet_->world().removeConstraint(cable->constraint.get());
    cables_.clear();
    for (auto& joint : joints_) {
        if (joint->constraint) bullet_->world().removeConstraint(joint->constraint.get());
    }
    joints_.clear();
    for (auto& body : bodies_) {
        if (body->body) bullet_->remove(*body->body);
    }
    bodies_.clear();
    rigidbodies_.clear();
    colliders_.clear();
    solvers_.clear();
    ropes_.clear();
    ropeColliders_.clear();
    contacts_->clear();
    bullet_ = std::make_unique<BulletWorld>();
    nextSerial_ = 1;
    dirty_ = false;
}

// ---- queries ---------------------------------------------------------------

namespace {
struct SolidRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int childIndex = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};
}  // namespace

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
    assert(isFinite(ray.origin) && isFinite(ray.direction) && maxDistance >= 0 && std::isfinite(maxDistance) &&
           "a ray is finite and reaches a finite, non-negative distance");
    sync();
    const btVector3 from = toBt(ray.origin);
    const btVector3 to = toBt(ray.origin + ray.direction * maxDistance);
    SolidRayCallback callback(from, to);
    bullet_->world().rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    const auto* body = static_cast<const PhysicsBody*>(callback.m_collisionObject->getUserPointer());
    Collider* collider = body ? body->colliderAt(callback.childIndex) : nullptr;
    if (!collider) return false;
    hit.collider = collider;
    hit.point = toVec3(callback.m_hitPointWorld);
    hit.normal = toVec3(callback.m_hitNormalWorld);
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return true;
}

GameObject* PhysicsWorld::pickObject(Vec2 screen) {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    RaycastHit hit;
    const bool exact = raycast(camera->screenPointToRay(screen), camera->farClip, hit);
    if (exact && hit.collider->pointerReach > 0) return hit.collider->gameObject();
    if (Collider* near = nearestWithinReach(*camera, screen)) return near->gameObject();
    return exact ? hit.collider->gameObject() : nullptr;
}

Collider* PhysicsWorld::nearestWithinReach(const Camera& camera, Vec2 screen) {
    struct Candidate {
        Collider* collider;
        float distance;
        btVector3 lo, hi;  // its bounds in the world
    };
    std::vector<Candidate> candidates;
    const float pixelsPerReach = float(Screen::width());
    sync();
    for (auto& body : bodies_) {
        if (body->trigger) continue;
        forEachPiece(*body, [&](const btCollisionShape* shape, const btTransform& world, Collider* collider) {
            if (!collider || collider->pointerReach <= 0) return;
            btVector3 lo, hi;
            shape->getAabb(world, lo, hi);
            // The outline on the screen: the rectangle round the projected corners.
            Vec2 outlineMin(std::numeric_limits<float>::max()), outlineMax(-std::numeric_limits<float>::max());
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
                const Vec3 onScreen = camera.worldToScreenPoint(p);
                if (onScreen.z <= camera.nearClip) return;
                outlineMin = glm::min(outlineMin, Vec2(onScreen));
                outlineMax = glm::max(outlineMax, Vec2(onScreen));
            }
            const float distance = glm::length(glm::max(glm::max(outlineMin - screen, screen - outlineMax), Vec2(0)));
            if (distance <= collider->pointerReach * pixelsPerReach) {
                candidates.push_back({collider, distance, lo, hi});
            }
        });
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    // Only what the player can see answers: the ray to its middle, or to a
    // point near one of its corners, meets it first. A belt end plugged into
    // a ratchet behind a deck rail shows only its top; its middle is hidden.
    constexpr float kCornerInset = 0.3f;
    for (const Candidate& c : candidates) {
        const Vec3 lo = toVec3(c.lo), hi = toVec3(c.hi), middle = (lo + hi) * 0.5f;
        for (int sample = 0; sample <= 8; ++sample) {
            Vec3 p = middle;
            if (sample > 0) {
                const int corner = sample - 1;
                const Vec3 at((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
                p = glm::mix(at, middle, kCornerInset);
            }
            RaycastHit seen;
            const Vec3 onScreen = camera.worldToScreenPoint(p);
            if (raycast(camera.screenPointToRay(Vec2(onScreen)), camera.farClip, seen) && seen.collider == c.collider) {
                return c.collider;
            }
        }
    }
    return nullptr;
}

std::vector<Collider*> PhysicsWorld::overlapping(const Collider& collider) {
    sync();
    std::vector<Collider*> found;
    std::vector<ColliderShape> described;
    collider.describeShape(described);
    if (described.empty()) return found;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    btCompoundShape compound(false);
    for (const ColliderShape& s : described) {
        shapes.push_back(makeShape(s));
        compound.addChildShape(s.local.toBt(), shapes.back().get());
    }
    btCollisionObject probe;
    probe.setCollisionShape(&compound);
    probe.setWorldTransform(worldPose(collider.frame()).toBt());
    probe.setUserIndex(collider.gameObject()->layer());

    struct Overlaps final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        const Collider* own = nullptr;
        std::vector<Collider*>* found = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ContactResultCallback::needsCollision(proxy) &&
                   BulletWorld::meet(*probe, *static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                                 const btCollisionObjectWrapper* b, int, int indexB) override {
            if (point.getDistance() > 0) return 0;
            const bool probeIsA = a->getCollisionObject() == probe;
            const btCollisionObject* other = (probeIsA ? b : a)->getCollisionObject();
            const auto* body = static_cast<const PhysicsBody*>(other->getUserPointer());
            Collider* c = body ? body->colliderAt(probeIsA ? indexB : indexA) : nullptr;
            if (c && c != own && std::find(found->begin(), found->end(), c) == found->end()) found->push_back(c);
            return 0;
        }
    } overlaps;
    overlaps.probe = &probe;
    overlaps.own = &collider;
    overlaps.found = &found;
    bullet_->world().contactTest(&probe, overlaps);
    return found;
}

Vec3 PhysicsWorld::gravity() const { return toVec3(bullet_->world().getGravity()); }

void PhysicsWorld::setGravity(const Vec3& gravity) {
    assert(isFinite(gravity) && "gravity is a finite acceleration");
    bullet_->world().setGravity(toBt(gravity));
    for (auto& body : bodies_) {
        if (body->rigidbody && body->rigidbody->useGravity && body->body) body->body->setGravity(toBt(gravity));
    }
}

bool PhysicsWorld::heldByBelt(const Rigidbody& body) const {
    const PhysicsBody* b = body.body_;
    return b && std::any_of(cables_.begin(), cables_.end(), [&](const auto& c) { return c->first == b || c->last == b; });
}

bool PhysicsWorld::touching(const Collider* a, const Collider* b) const { return contacts_->touching(a, b); }

void PhysicsWorld::gatherRopeObstacles(const Rope& rope, const Vec3& boundsMin, const Vec3& boundsMax,
                                       std::vector<RopeObstacle>& out) {
    const btVector3 lo = toBt(boundsMin), hi = toBt(boundsMax);
    const GameObject* own = rope.gameObject();
    const std::vector<Vec3>& points = rope.points();
    const int ropeLayer = own->layer();
    const Transform* frame = rope.frame();
    for (auto& body : bodies_) {
        if (body->trigger || !body->body || !body->body->getBroadphaseHandle()) continue;
        if (!TagsAndLayers::layersMeet(ropeLayer, body->body->getUserIndex())) continue;
        const bool carriesRope = body->rigidbody && frame->isChildOf(body->rigidbody->transform());
        const btBroadphaseProxy* proxy = body->body->getBroadphaseHandle();
        if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        forEachPiece(*body, [&](const btCollisionShape* shape, const btTransform& world, Collider* collider) {
            if (!collider || collider->gameObject() == own) return;
            RopeObstacle piece{shape, world, {}, {}};
            piece.carriesRope = carriesRope;
            shape->getAabb(world, piece.aabbMin, piece.aabbMax);
            if (!TestAabbAgainstAabb2(lo, hi, piece.aabbMin, piece.aabbMax)) return;
            // A piece that holds a pinned end (the buckle tongue, the anchor
            // mount) would only fight the pin over the link to that end.
            const auto holds = [&](const Vec3& end) {
                float distance;
                Vec3 normal;
                return distanceToObstacle(piece, end, distance, normal) && distance < rope.radius;
            };
            if (!points.empty()) {
                piece.holdsStart = holds(points.front());
                piece.holdsEnd = holds(points.back());
            }
            out.push_back(piece);
        });
    }
}

}  // namespace engine
