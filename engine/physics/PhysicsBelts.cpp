// Belts in the physics world: the cable a frozen belt pulls with, and the
// obstacles a simulated rope is kept out of.
#include "engine/core/GameObject.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorldInternals.h"
#include "engine/physics/Rope.h"

namespace engine {

namespace {

// A rope particle this close to a body's surface (beyond the rope's radius)
// touches it when the belt's cable is made.
constexpr float kCableTouch = 0.03f;  // m

}  // namespace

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
    // What carries the belt (the deck its strap is fixed to): a particle
    // lying on it with both its links holds nothing, though it touches the
    // foot of a crate (a strap left on the deck behind a crate, which the
    // crate slides over). Lying so is what leaves the belt without a solid
    // piece there (beltPieces), so the cable holds only where the belt is
    // seen solid; where the strap rises off the deck it holds.
    std::vector<RopeObstacle> carrier;
    for (auto& body : bodies_) {
        if (body->rigidbody && body->body && frame->isChildOf(body->rigidbody->transform())) {
            forEachPiece(*body, [&](const btCollisionShape* shape, const btTransform& world, Collider*) {
                RopeObstacle piece{shape, world, {}, {}};
                shape->getAabb(world, piece.aabbMin, piece.aabbMax);
                piece.carriesRope = true;
                carrier.push_back(piece);
            });
        }
    }
    const auto liesOnCarrier = [&](const Vec3& p) {
        return std::any_of(carrier.begin(), carrier.end(), [&](const RopeObstacle& o) {
            float distance;
            Vec3 normal;
            return distanceToObstacle(o, p, distance, normal) && distance <= rope->radius + kBeltLyingGap;
        });
    };
    std::vector<bool> onCarrier(points.size());
    for (size_t i = 0; i < points.size(); ++i) onCarrier[i] = liesOnCarrier(points[i]);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        if (onCarrier[i - 1] && onCarrier[i] && onCarrier[i + 1]) continue;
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

bool PhysicsWorld::heldByBelt(const Rigidbody& body) const {
    const PhysicsBody* b = body.body_;
    return b && std::any_of(cables_.begin(), cables_.end(), [&](const auto& c) {
               return (c->first == b || c->last == b) && !c->constraint->released();
           });
}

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
