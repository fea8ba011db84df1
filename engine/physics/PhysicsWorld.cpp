// The physics world's registry, its build of what changed, and its step.
// Bodies are built in PhysicsBodySync.cpp, belts' cables in PhysicsBelts.cpp,
// picks and overlaps answered in PhysicsQueries.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldInternals.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeSolver.h"

namespace engine {

namespace {


// x along `axis`, the other two axes chosen square to it.
btMatrix3x3 basisAlong(Vec3 axis) {
    // An axis too short to normalize becomes x, which avoids dividing by a length near zero.
    axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
    // The helper must not be parallel to the axis, or the cross product below would vanish. An
    // axis close to y therefore takes x as its helper.
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 z = glm::normalize(glm::cross(axis, helper));
    const Vec3 y = glm::cross(z, axis);
    // btMatrix3x3 takes its values row by row, so axis, y and z end up as the columns. An axis of
    // (1, 0, 0) gives z = (0, 0, 1) and y = (0, 1, 0), the identity.
    return btMatrix3x3(axis.x, y.x, z.x, axis.y, y.y, z.y, axis.z, y.z, z.z);
}

// Counts the ancestors, so a root has depth 0 and a parent always has a smaller depth than its
// child.
int depthOf(const Transform* t) {
    int depth = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<BulletWorld>()), contacts_(std::make_unique<ContactTracker>()) {
    Runtime::get().addSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    Runtime::get().removeSystem(this);
    // The context destroys every component before its parts; a component
    // left behind finds no world, and nothing here touches it.
    for (auto& cable : cables_) bullet_->world().removeConstraint(cable->constraint.get());
    // A constraint refers to the bodies it links, so cables and joints leave the Bullet world
    // before any body does. A joint still waiting for its bodies has no constraint to remove.
    for (auto& joint : joints_) {
        if (joint->constraint) bullet_->world().removeConstraint(joint->constraint.get());
    }
    for (auto& body : bodies_) {
        if (body->body) bullet_->remove(*body->body);
    }
}

// ---- registration ----------------------------------------------------------

// Each component is added once when it is enabled and removed when it is
// disabled; a second add would give it two bodies.
template <class T>
bool registered(const std::vector<Handle<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const Handle<T>& h) { return h.get() == item; });
}

// Only notes the component; its body is made by the next sync. Several changes between two syncs
// therefore cost a single build.
void PhysicsWorld::addRigidbody(Rigidbody* body) {
    assert(body && !registered(rigidbodies_, body) && "a Rigidbody is added once, while it is enabled");
    rigidbodies_.emplace_back(body);
    dirty_ = true;
}

void PhysicsWorld::removeRigidbody(Rigidbody* rigidbody) {
    // Handles whose component is gone are swept out in the same pass.
    std::erase_if(rigidbodies_, [&](const Handle<Rigidbody>& h) { return h.get() == rigidbody || !h; });
    if (PhysicsBody* body = rigidbody->body_) destroyBody(body);
    rigidbody->body_ = nullptr;
    // The colliders left behind need a new home, a Rigidbody higher up or a body of their own,
    // which the next sync looks for.
    dirty_ = true;
}

void PhysicsWorld::addCollider(Collider* collider) {
    assert(collider && !registered(colliders_, collider) && "a Collider is added once, while it is enabled");
    // Serials follow the order of registration; a collider that is disabled and enabled again gets
    // a new, higher one.
    collider->serial_ = nextSerial_++;
    colliders_.emplace_back(collider);
    dirty_ = true;
}

void PhysicsWorld::removeCollider(Collider* collider) {
    // Must come before the rebuild: that marks the world dirty, and a collider still on the list
    // would be given a body again by the next sync.
    std::erase_if(colliders_, [&](const Handle<Collider>& h) { return h.get() == collider || !h; });
    rebuildCollider(collider);
    collider->body_ = nullptr;
}

// Drops what was built from this collider, its cables and its place in a body, and leaves the next
// sync to make it anew if it is still registered.
void PhysicsWorld::rebuildCollider(Collider* collider) {
    std::erase_if(cables_, [&](const std::unique_ptr<CableRecord>& c) {
        // Cables of other living colliders stay; this collider's cables go, and so do those whose
        // collider no longer exists. Each constraint leaves the Bullet world before its record is
        // freed.
        if (c->collider && c->collider.get() != collider) return false;
        bullet_->world().removeConstraint(c->constraint.get());
        return true;
    });
    if (PhysicsBody* body = collider->body_) {
        // A Rigidbody's body is shared with other colliders, so it is only marked for a new shape.
        // A body without one stood for this collider alone and is destroyed.
        if (body->rigidbody) {
            body->reshape = true;
        } else {
            destroyBody(body);
        }
    }
    collider->body_ = nullptr;
    dirty_ = true;
}

// The record starts without a constraint. buildJoints fills it in once the bodies it needs exist.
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
        // Keeps the records of other living joints; a record whose joint is gone is removed along
        // with the one asked for. No body changes, so the world is not marked dirty.
        if (r->joint.get() != joint && r->joint) return false;
        if (r->constraint) bullet_->world().removeConstraint(r->constraint.get());
        return true;
    });
}

void PhysicsWorld::addSolver(RopeSolver* solver) {
    assert(solver && !registered(solvers_, solver) && "a RopeSolver is added once, while it is enabled");
    // Solvers and ropes have no part in what sync builds, so adding or removing them leaves dirty_
    // alone.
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
    // Costs next to nothing when nothing changed, so every query and step can call it. The order
    // below matters: bodies of Rigidbodies come first so colliders can find a home, colliders are
    // placed before the compounds collect them, and joints come after both because they need
    // finished bodies.
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(rigidbodies_, [](const Handle<Rigidbody>& h) { return !h; });
    std::erase_if(colliders_, [](const Handle<Collider>& h) { return !h; });
    for (const auto& handle : rigidbodies_) {
        Rigidbody* rb = handle.get();
        if (!rb->body_) rb->body_ = createBody(rb, nullptr);
    }
    const std::vector<Handle<MeshCollider>> newRopeColliders = placeColliders();
    rebuildCompounds();
    buildJoints();
    // After the compounds, so the belt's cable sees the bodies it holds; a
    // belt pulls only once it is frozen.
    for (const auto& collider : newRopeColliders) {
        if (collider && collider->body_ && collider->body_->body && !collider->rope()->simulated()) {
            buildCable(*collider->body_, *collider);
        }
    }
}

// Returns the rope colliders that got a new body in this pass; those are the ones that need a
// cable.
std::vector<Handle<MeshCollider>> PhysicsWorld::placeColliders() {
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
            // The walk starts at the collider's own object, so a Rigidbody beside it comes first.
            // One without a body, such as a disabled one, is passed over for the next one up.
            for (Transform* t = c->transform(); t && !home; t = t->parent()) {
                if (auto* rb = t->gameObject()->getComponent<Rigidbody>(); rb && rb->body_) home = rb->body_;
            }
        }
        PhysicsBody* current = c->body_;
        if (current && !current->rigidbody && !home) continue;  // already standing alone
        if (current && current == home) continue;
        if (current) {
            // On leaving a compound, the old body must be shaped again without this collider; a
            // body that was the collider's alone has no further use.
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
        // Only colliders whose place changed get this far; the rest took a continue above.
        if (c->body_ && ropeCollider) newRopeColliders.emplace_back(mesh);
    }
    // This lasting list is the one stepPhysics checks for ropes that are out of date. A collider
    // made afresh is already on it and must not be entered twice.
    std::erase_if(ropeColliders_, [](const Handle<MeshCollider>& h) { return !h; });
    for (const auto& rope : newRopeColliders) {
        if (std::find(ropeColliders_.begin(), ropeColliders_.end(), rope) == ropeColliders_.end()) {
            ropeColliders_.push_back(rope);
        }
    }
    return newRopeColliders;
}

// Gathers the pieces of each marked compound again from the colliders' own body pointers, so
// placeColliders must have run before. Bodies without a Rigidbody are not touched.
void PhysicsWorld::rebuildCompounds() {
    for (auto& body : bodies_) {
        if (!body->rigidbody || !body->reshape) continue;
        body->pieces.clear();
        for (const auto& handle : colliders_) {
            if (handle->body_ == body.get()) body->pieces.push_back(handle);
        }
        buildShape(*body);
    }
}

void PhysicsWorld::buildJoints() {
    for (auto& record : joints_) {
        Joint* joint = record->joint.get();
        // Each joint is built once; those that already have a constraint are left as they are.
        if (record->constraint || !joint) continue;
        Rigidbody* ownRb = joint->gameObject()->getComponent<Rigidbody>();
        PhysicsBody* own = ownRb ? ownRb->body_ : nullptr;
        PhysicsBody* other = joint->connectedBody ? joint->connectedBody->body_ : nullptr;
        // A joint whose own body, or whose named partner's body, is not there yet is skipped and
        // tried again at the next build. With no connectedBody at all it is tied to Bullet's fixed
        // body, and so to the world.
        if (!own || !own->body || (joint->connectedBody && (!other || !other->body))) continue;
        const Pose ownPose = Pose::from(own->body->getWorldTransform());
        const Transform* t = joint->transform();
        const Vec3 anchorWorld = t->transformPoint(joint->anchor);
        // The anchor goes from the world into the body's own space: for an unturned body at (10,
        // 0, 0), a world anchor of (12, 0, 0) becomes (2, 0, 0). The axis is used directly as a
        // direction in the body's space.
        btTransform ownFrame(basisAlong(joint->axis), toBt(glm::inverse(ownPose.rotation) * (anchorWorld - ownPose.position)));
        const btTransform worldFrame = own->body->getWorldTransform() * ownFrame;
        // Both frames describe the same place in the world, so the joint starts with no error to
        // correct, and the pose at build time becomes its rest pose. For the fixed body the world
        // frame serves as it is.
        const btTransform otherFrame = other ? other->body->getWorldTransform().inverse() * worldFrame : worldFrame;
        btRigidBody& otherBody = other ? *other->body : btTypedConstraint::getFixedBody();
        record->constraint.reset(joint->createConstraint(*own->body, otherBody, ownFrame, otherFrame));
        record->own = own;
        record->other = other;
        // Bullet's flag asks whether to disable collisions between the linked bodies, hence the
        // negation.
        bullet_->world().addConstraint(record->constraint.get(), !joint->enableCollision);
    }
}

// ---- stepping --------------------------------------------------------------

void PhysicsWorld::stepPhysics(double dt) {
    // Belts whose rope moved on, froze or thawed get their shape made again.
    for (const auto& rope : ropeColliders_) {
        // Must run before sync, which then gives each of these belts its new body within this same
        // step.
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
    // The substeps share the step evenly: four of them over 0.02 seconds would take 0.005 each.
    const float h = step / float(substeps);
    btDispatcher& dispatcher = *bullet_->world().getDispatcher();
    for (int s = 0; s < substeps; ++s) {
        // Places the body where the substep begins, so t never reaches 1: four substeps use 0,
        // 0.25, 0.5 and 0.75. The velocities tell contacts how the body moves meanwhile, and the
        // loop after the substeps puts it exactly on its target.
        const float t = float(s) / float(substeps);
        for (PhysicsBody* body : movingKinematic_) {
            btRigidBody& b = *body->body;
            b.setWorldTransform(interpolate(body->last, body->target, t).toBt());
            b.setInterpolationWorldTransform(b.getWorldTransform());
            b.setLinearVelocity(body->linearVelocity);
            b.setAngularVelocity(body->angularVelocity);
        }
        bullet_->substep(h);
        // Gathered after every substep, because a touch can begin and end within one step.
        contacts_->gather(dispatcher);
    }
    for (PhysicsBody* body : movingKinematic_) {
        body->body->setWorldTransform(body->target.toBt());
        body->body->setInterpolationWorldTransform(body->body->getWorldTransform());
        // The next step interpolates from where this one ended.
        body->last = body->target;
    }
    writeBack();

    // Runs after writeBack, so solvers see the transforms of this step. It walks a copy because
    // simulate may lead to solvers being added or removed, which would upset a loop over the list
    // itself; the handle check skips any that died meanwhile.
    for (const auto& solver : std::vector<Handle<RopeSolver>>(solvers_)) {
        if (solver && solver->isActiveAndEnabled()) solver->simulate(step);
    }
    for (const auto& rope : ropes_) {
        if (rope) rope->refreshPoints();
    }
    contacts_->finishStep();
}

// Copies the simulated poses to the transforms. A kinematic body is written only if a script moved
// it, since otherwise its transform is the source of its pose and not the result.
void PhysicsWorld::writeBack() {
    writeOrder_.clear();
    for (auto& body : bodies_) {
        if (body->rigidbody && (!body->kinematic || body->movedByScript)) {
            // Measured afresh each time, as an object may have been given another parent since the
            // last step.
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
        // Cleared once written, so a kinematic body goes back to following its transform until a
        // script moves it again.
        body->movedByScript = false;
    }
}

void PhysicsWorld::deliverPhysicsEvents() { contacts_->deliver(); }

// Empties the world for reuse, taking constraints out before bodies as the destructor does, but
// stays registered with the Runtime.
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
    // A new Bullet world also means that a gravity set earlier through setGravity is lost and must
    // be set again.
    bullet_ = std::make_unique<BulletWorld>();
    nextSerial_ = 1;
    dirty_ = false;
}

Vec3 PhysicsWorld::gravity() const { return toVec3(bullet_->world().getGravity()); }

void PhysicsWorld::setGravity(const Vec3& gravity) {
    assert(isFinite(gravity) && "gravity is a finite acceleration");
    bullet_->world().setGravity(toBt(gravity));
    // Every Bullet body carries its own gravity, so those that use it are given the new value
    // directly. Bodies with useGravity off are left out here.
    for (auto& body : bodies_) {
        if (body->rigidbody && body->rigidbody->useGravity && body->body) body->body->setGravity(toBt(gravity));
    }
}

bool PhysicsWorld::touching(const Collider* a, const Collider* b) const { return contacts_->touching(a, b); }

}  // namespace engine
