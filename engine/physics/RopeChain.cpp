#include "engine/physics/RopeChain.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/BulletMath.h"

namespace engine {
namespace {

constexpr int kMinSubsteps = 2;
constexpr int kMaxSubsteps = 16;
// Velocity kept per substep: a little air drag so a swinging belt settles.
constexpr float kDamping = 0.995f;
// The farthest a free particle may move in one substep; bounds any blow-up.
constexpr float kMaxMove = 0.25f;

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

bool distanceInShapeSpace(const btCollisionShape* shape, const btVector3& p, float& distance, btVector3& normal) {
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape*>(shape)->getRadius();
            const float len = p.length();
            normal = len > 1e-6f ? p / len : btVector3(0, 1, 0);
            distance = len - r;
            return true;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 e = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            const btVector3 q(std::clamp(p.x(), -e.x(), e.x()), std::clamp(p.y(), -e.y(), e.y()),
                              std::clamp(p.z(), -e.z(), e.z()));
            const btVector3 out = p - q;
            const float len = out.length();
            if (len > 0) {
                normal = out / len;
                distance = len;
                return true;
            }
            // Inside: leave through the nearest face.
            int axis = 0;
            float best = e.x() - std::abs(p.x());
            for (int i = 1; i < 3; ++i) {
                const float d = e[i] - std::abs(p[i]);
                if (d < best) {
                    best = d;
                    axis = i;
                }
            }
            normal = btVector3(0, 0, 0);
            normal[axis] = p[axis] < 0 ? -1.0f : 1.0f;
            distance = -best;
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            const int up = capsule->getUpAxis();
            const float hh = capsule->getHalfHeight();
            btVector3 c(0, 0, 0);
            c[up] = std::clamp(p[up], -hh, hh);
            const btVector3 v = p - c;
            const float len = v.length();
            if (len > 1e-6f) {
                normal = v / len;
            } else {
                normal = btVector3(0, 0, 0);
                normal[(up + 1) % 3] = 1;
            }
            distance = len - capsule->getRadius();
            return true;
        }
        case CYLINDER_SHAPE_PROXYTYPE: {
            const auto* cylinder = static_cast<const btCylinderShape*>(shape);
            const int up = cylinder->getUpAxis();
            const btVector3 half = cylinder->getHalfExtentsWithMargin();
            const float radius = half[(up + 1) % 3], halfHeight = half[up];
            btVector3 radial = p;
            radial[up] = 0;
            const float r = radial.length();
            const btVector3 outward = r > 1e-6f ? radial / r : btVector3(0, 0, 0);
            btVector3 along(0, 0, 0);
            along[up] = p[up] < 0 ? -1.0f : 1.0f;
            const float side = r - radius, cap = std::abs(p[up]) - halfHeight;
            if (side <= 0 && cap <= 0) {  // inside: leave through the nearer of the wall and the end
                distance = std::max(side, cap);
                normal = side > cap && r > 1e-6f ? outward : along;
                return true;
            }
            const btVector3 out = outward * std::max(side, 0.0f) + along * std::max(cap, 0.0f);
            distance = out.length();
            normal = out / distance;
            return true;
        }
        default:
            return false;
    }
}

// Greedy merge from the first point: each piece as long as `mergeable` allows.
template <class Mergeable>
std::vector<size_t> mergePieces(size_t count, Mergeable&& mergeable) {
    std::vector<size_t> kept;
    if (count == 0) return kept;
    kept.push_back(0);
    for (size_t from = 0; from + 1 < count;) {
        size_t to = from + 1;
        while (to + 1 < count && mergeable(from, to + 1)) ++to;
        kept.push_back(to);
        from = to;
    }
    return kept;
}

bool withinTolerance(std::span<const Vec3> points, size_t from, size_t to, float tolerance) {
    const Vec3 a = points[from], d = points[to] - a;
    const float length2 = glm::dot(d, d);
    for (size_t k = from + 1; k < to; ++k) {
        const float t = length2 > 0 ? std::clamp(glm::dot(points[k] - a, d) / length2, 0.0f, 1.0f) : 0.0f;
        if (glm::length(points[k] - (a + d * t)) > tolerance) return false;
    }
    return true;
}

// The nearest any obstacle comes to the point (beyond its surface), with the
// way out of the nearest; a large number when none is near.
float nearestObstacle(std::span<const RopeObstacle> obstacles, const Vec3& p, Vec3& away) {
    float nearest = 1e9f;
    for (const RopeObstacle& o : obstacles) {
        float distance;
        Vec3 normal;
        if (distanceToObstacle(o, p, distance, normal) && distance < nearest) {
            nearest = distance;
            away = normal;
        }
    }
    return nearest;
}

// Whether the straight piece from a to b keeps `room` clear of every
// obstacle. Samples 1 cm apart, on the obstacles whose bounds come that near.
bool clearPiece(std::span<const RopeObstacle> obstacles, const Vec3& a, const Vec3& b, float room) {
    constexpr float kSampleStep = 0.01f;
    const btVector3 reach(room, room, room);
    const btVector3 lo = toBt(glm::min(a, b)) - reach, hi = toBt(glm::max(a, b)) + reach;
    const int samples = std::max(1, int(std::ceil(glm::length(b - a) / kSampleStep)));
    for (const RopeObstacle& o : obstacles) {
        if (!TestAabbAgainstAabb2(lo, hi, o.aabbMin, o.aabbMax)) continue;
        for (int i = 0; i <= samples; ++i) {
            float distance;
            Vec3 normal;
            if (distanceToObstacle(o, lerp(a, b, float(i) / float(samples)), distance, normal) && distance < room) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<size_t> straightPieces(std::span<const Vec3> points, float tolerance) {
    return mergePieces(points.size(), [&](size_t from, size_t to) { return withinTolerance(points, from, to, tolerance); });
}

std::vector<std::pair<Vec3, Vec3>> beltPieces(std::span<const Vec3> points, float radius, float skin,
                                              std::span<const RopeObstacle> obstacles) {
    std::vector<std::pair<Vec3, Vec3>> pieces;
    if (points.size() < 2) return pieces;
    const float room = radius + kBeltPieceGap;
    // A chord that cuts a corner gets its middle pushed out to where the
    // particles lie (the skin beyond the radius), and both halves are looked at again.
    constexpr int kMaxSplits = 8;
    // A chord still inside a body after every split (a belt drawn into the
    // gap under a crate standing on the deck) is left out: a frozen belt has
    // no piece there to push the crate with. The pieces either side of such a
    // gap are runs of their own.
    std::vector<std::vector<Vec3>> runs{{points.front()}};
    const auto addCleared = [&](auto& self, const Vec3& a, const Vec3& b, int splits) -> void {
        if (clearPiece(obstacles, a, b, room)) {
            runs.back().push_back(b);
            return;
        }
        if (splits == 0) {
            if (clearPiece(obstacles, a, b, 0)) {
                runs.back().push_back(b);
            } else {
                runs.push_back({b});
            }
            return;
        }
        Vec3 middle = (a + b) * 0.5f, away{0};
        for (int i = 0; i < 4; ++i) {
            const float d = nearestObstacle(obstacles, middle, away);
            if (d >= radius + skin) break;
            middle += away * (radius + skin - d);
        }
        self(self, a, middle, splits - 1);
        self(self, middle, b, splits - 1);
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) addCleared(addCleared, points[i], points[i + 1], kMaxSplits);

    for (const std::vector<Vec3>& line : runs) {
        const std::vector<size_t> corners = mergePieces(line.size(), [&](size_t from, size_t to) {
            return withinTolerance(line, from, to, kBeltPieceTolerance) &&
                   clearPiece(obstacles, line[from], line[to], room);
        });
        for (size_t i = 0; i + 1 < corners.size(); ++i) {
            if (glm::length(line[corners[i + 1]] - line[corners[i]]) > 1e-5f) {
                pieces.push_back({line[corners[i]], line[corners[i + 1]]});
            }
        }
    }
    return pieces;
}

bool distanceToObstacle(const RopeObstacle& obstacle, const Vec3& point, float& distance, Vec3& normal) {
    const btVector3 local = obstacle.world.invXform(toBt(point));
    btVector3 n;
    if (!distanceInShapeSpace(obstacle.shape, local, distance, n)) return false;
    normal = toVec3(obstacle.world.getBasis() * n);
    return true;
}

void RopeChain::lay(const Vec3& start, const Vec3& end, int segments, float length) {
    segments = std::max(segments, 1);
    positions_.resize(size_t(segments) + 1);
    for (int i = 0; i <= segments; ++i) positions_[size_t(i)] = lerp(start, end, float(i) / float(segments));
    previous_ = positions_;
    segmentLength_ = std::max(length, 1e-3f) / float(segments);
}

void RopeChain::step(float dt, const Vec3& gravity, const Vec3& startFrom, const Vec3& startTo, const Vec3& endFrom,
                     const Vec3& endTo, std::span<const RopeObstacle> obstacles) {
    if (positions_.size() < 2 || dt <= 0) return;
    // Substeps short enough that the dragged end moves at most a rope radius in each.
    const float endMove = std::max(glm::length(endTo - endFrom), glm::length(startTo - startFrom));
    const int substeps =
        std::clamp(int(std::ceil(endMove / std::max(radius, 1e-3f))), kMinSubsteps, kMaxSubsteps);
    const float h = dt / float(substeps);
    const Vec3 fall = gravity * (h * h);
    const size_t last = positions_.size() - 1;

    pushed_.assign(positions_.size(), 0.0f);
    contactNormal_.assign(positions_.size(), Vec3(0));

    for (int s = 1; s <= substeps; ++s) {
        const float t = float(s) / float(substeps);
        for (size_t i = 1; i < last; ++i) {
            Vec3 move = (positions_[i] - previous_[i]) * kDamping;
            const float len = glm::length(move);
            if (!(len <= kMaxMove)) move = len > 0 && std::isfinite(len) ? move * (kMaxMove / len) : Vec3(0);
            previous_[i] = positions_[i];
            positions_[i] += move + fall;
        }
        previous_[0] = positions_[0];
        previous_[last] = positions_[last];
        positions_[0] = lerp(startFrom, startTo, t);
        positions_[last] = lerp(endFrom, endTo, t);

        // The obstacles each particle may reach in this substep, all of them:
        // a particle among many small pieces (the planks of a deck, the
        // capsules of a ragdoll) must see the one it is about to touch.
        const float r = radius + skin + kMaxMove;
        const btVector3 reach(r, r, r);
        nearby_.clear();
        nearbyStart_.resize(positions_.size() + 1);
        for (size_t i = 0; i <= last; ++i) {
            nearbyStart_[i] = nearby_.size();
            const btVector3 p = toBt(positions_[i]);
            const btVector3 lo = p - reach, hi = p + reach;
            for (size_t o = 0; o < obstacles.size(); ++o) {
                if (TestAabbAgainstAabb2(lo, hi, obstacles[o].aabbMin, obstacles[o].aabbMax)) nearby_.push_back(o);
            }
        }
        nearbyStart_[last + 1] = nearby_.size();

        for (int it = 0; it < iterations; ++it) {
            for (size_t i = 0; i < last; ++i) {
                Vec3 d = positions_[i + 1] - positions_[i];
                const float len = glm::length(d);
                if (len <= segmentLength_ || len <= 0) continue;  // a rope goes slack, it never pushes
                const float wa = i == 0 ? 0.0f : 1.0f;
                const float wb = i + 1 == last ? 0.0f : 1.0f;
                if (wa + wb == 0) continue;
                const Vec3 correction = d * ((len - segmentLength_) / (len * (wa + wb)));
                positions_[i] += correction * wa;
                positions_[i + 1] -= correction * wb;
            }
            solveCollisions(obstacles);
        }
        applyFriction();
    }
}

// A particle that went in from outside leaves the way it came: its nearest
// way out may be another face (a belt drawn along the deck past a crate's
// bottom edge would be pushed down under the crate, into the deck).
void RopeChain::enterFromOutside(const RopeObstacle& obstacle, const Vec3& from, Vec3& p, float& distance,
                                 Vec3& normal) {
    float fromDistance;
    Vec3 fromNormal;
    if (!distanceToObstacle(obstacle, from, fromDistance, fromNormal) || fromDistance <= 0) return;
    Vec3 outside = from, inside = p;
    for (int k = 0; k < 10; ++k) {
        const Vec3 middle = (outside + inside) * 0.5f;
        float d;
        Vec3 n;
        if (distanceToObstacle(obstacle, middle, d, n) && d < 0) {
            inside = middle;
        } else {
            outside = middle;
        }
    }
    float d;
    Vec3 n;
    if (!distanceToObstacle(obstacle, outside, d, n)) return;
    p = outside;
    distance = d;
    normal = n;
}

void RopeChain::solveCollisions(std::span<const RopeObstacle> obstacles) {
    const size_t last = positions_.size() - 1;
    const float clearance = radius + skin;
    const btVector3 margin(clearance, clearance, clearance);
    for (size_t i = 1; i < last; ++i) {
        const btVector3 p = toBt(positions_[i]);
        for (size_t k = nearbyStart_[i]; k < nearbyStart_[i + 1]; ++k) {
            const RopeObstacle& obstacle = obstacles[nearby_[k]];
            // Beyond the piece's bounds by more than the clearance, the piece is
            // farther still: skip the exact distance.
            if (!TestPointAgainstAabb2(obstacle.aabbMin - margin, obstacle.aabbMax + margin, p)) continue;
            float distance;
            Vec3 normal;
            if (!distanceToObstacle(obstacle, positions_[i], distance, normal)) continue;
            if (distance >= clearance) continue;
            if (distance < 0) enterFromOutside(obstacle, previous_[i], positions_[i], distance, normal);
            positions_[i] += normal * (clearance - distance);
            pushed_[i] += clearance - distance;
            contactNormal_[i] = normal;
        }
    }
}

// Once per substep, after the iterations: a particle pushed out of a surface
// at any iteration is touching it, even though the push left it exactly at
// the surface and later iterations found nothing to push.
void RopeChain::applyFriction() {
    // Coulomb friction on the substep's motion: a touching particle keeps its
    // place while its sliding is within `grip` times how hard it was pressed
    // on (how far the surface pushed it out), else it loses a share of it.
    // So a belt lies where it was laid, and a strap pulled tight over an
    // edge grips it instead of sliding off.
    const size_t last = positions_.size() - 1;
    for (size_t i = 1; i < last; ++i) {
        if (pushed_[i] <= 0) continue;
        const Vec3& normal = contactNormal_[i];
        const Vec3 move = positions_[i] - previous_[i];
        const Vec3 sliding = move - normal * glm::dot(move, normal);
        positions_[i] -= glm::length(sliding) <= grip * pushed_[i] ? sliding : sliding * friction;
    }
    std::fill(pushed_.begin(), pushed_.end(), 0.0f);
}

}  // namespace engine
