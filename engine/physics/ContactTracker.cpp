/*
 * Turns Bullet's contact manifolds into enter and exit events between colliders. gather() only
 * appends touching pairs, so it may run several times before finishStep(), which compares them
 * with the previous step's pairs and fills events_. deliver() then calls the components' handlers;
 * it has to run before the next finishStep(), which discards undelivered events.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {
namespace {
// Solid contacts count as touching a little before they close: Bullet keeps
// contacts at a small positive distance for resting bodies.
constexpr float kTouchDistance = 0.005f;  // m
}  // namespace

void ContactTracker::gather(btDispatcher& dispatcher) {
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int contacts = manifold->getNumContacts();
        if (contacts == 0) continue;
        const auto* bodyA = static_cast<const PhysicsBody*>(manifold->getBody0()->getUserPointer());
        const auto* bodyB = static_cast<const PhysicsBody*>(manifold->getBody1()->getUserPointer());
        if (!bodyA || !bodyB) continue;
        const bool trigger = bodyA->trigger || bodyB->trigger;
        // A point 0.003 m apart counts for two solid colliders but not for a trigger, which needs
        // a distance of 0 or less.
        const float limit = trigger ? 0.0f : kTouchDistance;
        for (int c = 0; c < contacts; ++c) {
            const btManifoldPoint& point = manifold->getContactPoint(c);
            if (point.getDistance() > limit) continue;
            // A body can be a compound of several colliders, so the pair is looked up per contact
            // point, not once per manifold.
            Collider* a = bodyA->colliderAt(point.m_index0);
            Collider* b = bodyB->colliderAt(point.m_index1);
            if (!a || !b || a == b) continue;
            // Lower serial first, so the same two colliders give the same pair whichever body
            // Bullet lists first.
            if (a->serial() > b->serial()) std::swap(a, b);
            gathering_.push_back({a->serial(), b->serial(), a, b, trigger});
        }
    }
}

void ContactTracker::finishStep() {
    std::sort(gathering_.begin(), gathering_.end());
    // Several contact points or gather() calls can yield the same pair; sorting has put the
    // repeats side by side.
    gathering_.erase(std::unique(gathering_.begin(), gathering_.end()), gathering_.end());
    std::erase_if(gathering_, [](const Pair& p) { return !p.a || !p.b; });

    events_.clear();
    auto previous = touching_.begin();
    for (const Pair& pair : gathering_) {
        // Merges two sorted lists. With 1-2 and 1-5 before and 1-2 and 3-4 now, 1-2 goes on
        // silently, 1-5 is passed on the way to 3-4 and exits if it was a trigger pair, and 3-4
        // enters.
        while (previous != touching_.end() && *previous < pair) {
            if (previous->trigger && previous->a && previous->b) {
                events_.push_back({Kind::TriggerExit, previous->a, previous->b});
            }
            ++previous;
        }
        if (previous != touching_.end() && *previous == pair) {
            ++previous;
            continue;
        }
        events_.push_back({pair.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, pair.a, pair.b});
    }
    // Old pairs that sort after the last current one have ended too.
    for (; previous != touching_.end(); ++previous) {
        if (previous->trigger && previous->a && previous->b) {
            events_.push_back({Kind::TriggerExit, previous->a, previous->b});
        }
    }
    touching_.swap(gathering_);
    gathering_.clear();
}

void ContactTracker::deliverTo(Kind kind, Collider* self, const Handle<Collider>& other) {
    if (!self || !other) return;
    // A handler may remove components or destroy either object, so the list is copied as handles
    // and both sides are checked again before each call.
    std::vector<Handle<Component>> listeners;
    for (const auto& c : self->gameObject()->components()) listeners.emplace_back(c.get());
    for (const auto& handle : listeners) {
        Component* c = handle.get();
        if (!c || !other || !c->isActiveAndEnabled()) continue;
        Collider* o = other.get();
        switch (kind) {
            case Kind::CollisionEnter: guardedCall("onCollisionEnter", c, [&] { c->onCollisionEnter(o); }); break;
            case Kind::TriggerEnter: guardedCall("onTriggerEnter", c, [&] { c->onTriggerEnter(o); }); break;
            case Kind::TriggerExit: guardedCall("onTriggerExit", c, [&] { c->onTriggerExit(o); }); break;
        }
    }
}

void ContactTracker::deliver() {
    // Moved out first, so a handler that gets back to clear() cannot change the list being walked.
    auto events = std::move(events_);
    events_.clear();
    for (const Event& e : events) {
        deliverTo(e.kind, e.a.get(), e.b);
        deliverTo(e.kind, e.b.get(), e.a);
    }
}

void ContactTracker::clear() {
    gathering_.clear();
    touching_.clear();
    events_.clear();
}

// Answers for the last finished step, in either argument order; pairs gathered since then do not
// count yet.
bool ContactTracker::touching(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    uint64_t first = a->serial(), second = b->serial();
    if (first > second) std::swap(first, second);
    // touching_ is sorted by the serials (finishStep).
    const Pair key{first, second, {}, {}, false};
    const auto it = std::lower_bound(touching_.begin(), touching_.end(), key);
    return it != touching_.end() && *it == key;
}

}  // namespace engine
