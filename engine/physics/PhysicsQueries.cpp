// What the physics world answers about its bodies: rays, presses on the
// screen, overlaps.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorldInternals.h"

namespace engine {

namespace {
// Keeps the closest hit, passes over objects that give no contact response, and remembers which
// child of a compound shape was struck.
struct SolidRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int childIndex = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound made of simple shapes, Bullet passes the child's index in
        // m_triangleIndex; without local info the index is -1. Bullet reports only hits that beat
        // the closest so far, so the index stored last belongs to the hit that is kept.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};
}  // namespace

// Fills hit and returns true, or returns false and leaves hit as it was. The distance is a
// fraction of maxDistance: 0.25 of the way along a reach of 40 gives 10. That is a world distance
// only if the ray's direction has unit length.
bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
    assert(isFinite(ray.origin) && isFinite(ray.direction) && maxDistance >= 0 && std::isfinite(maxDistance) &&
           "a ray is finite and reaches a finite, non-negative distance");
    // Components only mark the world dirty when they change, so pending changes are built before
    // the ray is cast.
    sync();
    const btVector3 from = toBt(ray.origin);
    const btVector3 to = toBt(ray.origin + ray.direction * maxDistance);
    SolidRayCallback callback(from, to);
    bullet_->world().rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    const auto* body = static_cast<const PhysicsBody*>(callback.m_collisionObject->getUserPointer());
    // A hit that maps to no collider makes the whole cast a miss; nothing farther along the ray is
    // tried.
    Collider* collider = body ? body->colliderAt(callback.childIndex) : nullptr;
    if (!collider) return false;
    hit.collider = collider;
    hit.point = toVec3(callback.m_hitPointWorld);
    hit.normal = toVec3(callback.m_hitNormalWorld);
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return true;
}

// Three answers in order: the object hit exactly, if its collider has a pointer reach; else the
// nearest collider whose reach covers the press; else whatever was hit exactly. A small part with
// a reach thus wins over the plain surface behind it when the press lands just beside it.
GameObject* PhysicsWorld::pickObject(Vec2 screen) {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    RaycastHit hit;
    const bool exact = raycast(camera->screenPointToRay(screen), camera->farClip, hit);
    if (exact && hit.collider->pointerReach > 0) return hit.collider->gameObject();
    if (Collider* near = nearestWithinReach(*camera, screen)) return near->gameObject();
    return exact ? hit.collider->gameObject() : nullptr;
}

// Gathers the pieces whose outline on the screen lies within their reach of the press, then
// returns the nearest one that a ray from the camera can meet, or null.
Collider* PhysicsWorld::nearestWithinReach(const Camera& camera, Vec2 screen) {
    struct Candidate {
        Collider* collider;
        float distance;
        btVector3 lo, hi;  // its bounds in the world
    };
    std::vector<Candidate> candidates;
    // Reach is a fraction of the screen's width, so it covers the same share of any screen: 0.02
    // on a screen 1000 wide allows 20 pixels.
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
            // The three bits of corner choose low or high on x, y and z: corner 5, binary 101, is
            // high x, low y, high z.
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
                const Vec3 onScreen = camera.worldToScreenPoint(p);
                // Leaves the lambda, not only the loop: a piece with even one corner at or before
                // the near plane is dropped, since that corner's projection would spoil the
                // rectangle.
                if (onScreen.z <= camera.nearClip) return;
                outlineMin = glm::min(outlineMin, Vec2(onScreen));
                outlineMax = glm::max(outlineMax, Vec2(onScreen));
            }
            // Distance from the press to the rectangle, 0 inside it. With the rectangle from x 100
            // to 200 and the press at 230, x gives max(-130, 30) = 30; at 150 both differences are
            // negative and the outer max makes them 0.
            const float distance = glm::length(glm::max(glm::max(outlineMin - screen, screen - outlineMax), Vec2(0)));
            if (distance <= collider->pointerReach * pixelsPerReach) {
                candidates.push_back({collider, distance, lo, hi});
            }
        });
    }
    // Stable, so pieces at equal distance, such as several under the press, keep the order of the
    // bodies.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    // Only what the player can see answers: the ray to its middle, or to a
    // point near one of its corners, meets it first. A belt end plugged into
    // a ratchet behind a deck rail shows only its top; its middle is hidden.
    constexpr float kCornerInset = 0.3f;
    for (const Candidate& c : candidates) {
        const Vec3 lo = toVec3(c.lo), hi = toVec3(c.hi), middle = (lo + hi) * 0.5f;
        // Sample 0 is the middle, 1 to 8 are the corners drawn 30% of the way towards it. On an
        // axis from 0 to 10 the corner samples lie at 1.5 and 8.5, since a ray at the very corner
        // of the bounds would easily miss a rounded or turned shape.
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

// Tests a temporary copy of the collider's shape against the world, so the collider needs no body
// of its own. Each collider met is listed once and the collider itself is left out; one that
// describes no shape overlaps nothing.
std::vector<Collider*> PhysicsWorld::overlapping(const Collider& collider) {
    sync();
    std::vector<Collider*> found;
    std::vector<ColliderShape> described;
    collider.describeShape(described);
    if (described.empty()) return found;
    // The compound holds bare pointers to its children, so this vector owns them. Being declared
    // first, it is destroyed after the compound.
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
            // Bullet also reports pairs that are merely near, with a positive distance; only
            // touching or sinking in counts as an overlap.
            if (point.getDistance() > 0) return 0;
            // The probe can arrive as either side of the pair, and the child index must be read
            // from the side that is not the probe.
            const bool probeIsA = a->getCollisionObject() == probe;
            const btCollisionObject* other = (probeIsA ? b : a)->getCollisionObject();
            const auto* body = static_cast<const PhysicsBody*>(other->getUserPointer());
            Collider* c = body ? body->colliderAt(probeIsA ? indexB : indexA) : nullptr;
            // One pair of colliders can yield several contact points, so a collider already found
            // is not added again.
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

}  // namespace engine
