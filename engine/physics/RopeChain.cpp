#include "engine/physics/RopeChain.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/BulletMath.h"

namespace engine {

ObstacleDistance::ObstacleDistance(const RopeObstacle& obstacle)
    : obstacle_(&obstacle), inverseBasis_(obstacle.world.getBasis().transpose()) {
    const btCollisionShape* shape = obstacle.shape;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            type_ = Type::Sphere;
            radius_ = static_cast<const btSphereShape*>(shape)->getRadius();
            break;
        case BOX_SHAPE_PROXYTYPE:
            type_ = Type::Box;
            half_ = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            type_ = Type::Capsule;
            up_ = capsule->getUpAxis();
            halfHeight_ = capsule->getHalfHeight();
            radius_ = capsule->getRadius();
            break;
        }
        case CYLINDER_SHAPE_PROXYTYPE: {
            const auto* cylinder = static_cast<const btCylinderShape*>(shape);
            type_ = Type::Cylinder;
            up_ = cylinder->getUpAxis();
            half_ = cylinder->getHalfExtentsWithMargin();
            radius_ = half_[(up_ + 1) % 3];
            halfHeight_ = half_[up_];
            break;
        }
        default:
            break;
    }
}

// The signed distance of a point in the space of a shape of the given type
// (a capsule's or a cylinder's along its axis `up`), and (withNormal) the
// way out there, in that space.
template <ObstacleDistance::Type type, int up, bool withNormal>
[[gnu::always_inline]] inline float ObstacleDistance::inShape(const btVector3& p, btVector3& normal) const {
    if constexpr (type == Type::Sphere) {
        const float len = p.length();
        if constexpr (withNormal) normal = len > 1e-6f ? p / len : btVector3(0, 1, 0);
        return len - radius_;
    } else if constexpr (type == Type::Box) {
        const btVector3& e = half_;
        const btVector3 q(std::clamp(p.x(), -e.x(), e.x()), std::clamp(p.y(), -e.y(), e.y()),
                          std::clamp(p.z(), -e.z(), e.z()));
        const btVector3 out = p - q;
        const float len = out.length();
        if (len > 0) {
            if constexpr (withNormal) normal = out / len;
            return len;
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
        if constexpr (withNormal) {
            normal = btVector3(0, 0, 0);
            normal[axis] = p[axis] < 0 ? -1.0f : 1.0f;
        }
        return -best;
    } else if constexpr (type == Type::Capsule) {
        btVector3 c(0, 0, 0);
        c[up] = std::clamp(p[up], -halfHeight_, halfHeight_);
        const btVector3 v = p - c;
        const float len = v.length();
        if constexpr (withNormal) {
            if (len > 1e-6f) {
                normal = v / len;
            } else {
                normal = btVector3(0, 0, 0);
                normal[(up + 1) % 3] = 1;
            }
        }
        return len - radius_;
    } else {
        static_assert(type == Type::Cylinder);
        btVector3 radial = p;
        radial[up] = 0;
        const float r = radial.length();
        const btVector3 outward = r > 1e-6f ? radial / r : btVector3(0, 0, 0);
        btVector3 along(0, 0, 0);
        along[up] = p[up] < 0 ? -1.0f : 1.0f;
        const float side = r - radius_, cap = std::abs(p[up]) - halfHeight_;
        if (side <= 0 && cap <= 0) {  // inside: leave through the nearer of the wall and the end
            if constexpr (withNormal) normal = side > cap && r > 1e-6f ? outward : along;
            return std::max(side, cap);
        }
        const btVector3 out = outward * std::max(side, 0.0f) + along * std::max(cap, 0.0f);
        const float distance = out.length();
        if constexpr (withNormal) normal = out / distance;
        return distance;
    }
}

template <class F>
decltype(auto) ObstacleDistance::dispatch(F&& f) const {
    const auto alongAxis = [&]<Type type>() {
        if (up_ == 0) return f.template operator()<type, 0>();
        if (up_ == 2) return f.template operator()<type, 2>();
        return f.template operator()<type, 1>();
    };
    switch (type_) {
        case Type::Sphere: return f.template operator()<Type::Sphere, 1>();
        case Type::Box: return f.template operator()<Type::Box, 1>();
        case Type::Capsule: return alongAxis.template operator()<Type::Capsule>();
        case Type::Cylinder: return alongAxis.template operator()<Type::Cylinder>();
        case Type::None: break;
    }
    return f.template operator()<Type::None, 1>();
}

template <bool withNormal>
float ObstacleDistance::inShapeSpace(const btVector3& p, btVector3& normal) const {
    return dispatch([&]<Type type, int up>() -> float {
        if constexpr (type == Type::None) {
            return 0;
        } else {
            return inShape<type, up, withNormal>(p, normal);
        }
    });
}

bool ObstacleDistance::measure(const Vec3& point, float& distance, Vec3& normal) const {
    if (!collides()) return false;
    btVector3 n;
    distance = inShapeSpace<true>(toLocal(point), n);
    normal = toVec3(obstacle_->world.getBasis() * n);
    return true;
}

float ObstacleDistance::distance(const Vec3& point) const {
    btVector3 unused;
    return inShapeSpace<false>(toLocal(point), unused);
}

namespace {

// A point in double precision.
struct Point {
    double v[3];
    double operator[](int i) const { return v[i]; }
    double& operator[](int i) { return v[i]; }
    Point operator-(const Point& o) const { return {{v[0] - o[0], v[1] - o[1], v[2] - o[2]}}; }
    Point operator+(const Point& o) const { return {{v[0] + o[0], v[1] + o[1], v[2] + o[2]}}; }
    Point operator*(double s) const { return {{v[0] * s, v[1] * s, v[2] * s}}; }
    double dot(const Point& o) const { return v[0] * o[0] + v[1] * o[1] + v[2] * o[2]; }
};

// The shortest distance between the segments p0-p1 and q0-q1 (either may be a point).
double segmentsApart(const Point& p0, const Point& p1, const Point& q0, const Point& q1) {
    constexpr double kPoint = 1e-18;  // a squared length this short is a point
    const Point d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const double a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    double s = 0, t = 0;
    if (a <= kPoint) {
        t = e <= kPoint ? 0.0 : std::clamp(f / e, 0.0, 1.0);
    } else if (const double c = d1.dot(r); e <= kPoint) {
        s = std::clamp(-c / a, 0.0, 1.0);
    } else {
        const double b = d1.dot(d2), denominator = a * e - b * b;
        s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
        t = (b * s + f) / e;
        if (t < 0) {
            t = 0;
            s = std::clamp(-c / a, 0.0, 1.0);
        } else if (t > 1) {
            t = 1;
            s = std::clamp((b - c) / a, 0.0, 1.0);
        }
    }
    const Point between = (p0 + d1 * s) - (q0 + d2 * t);
    return std::sqrt(between.dot(between));
}

}  // namespace

double ObstacleDistance::leastDistance(const Vec3& a, const Vec3& b) const {
    // Both ends in the shape's space, in double precision.
    const auto local = [&](const Vec3& p) {
        const btVector3& o = obstacle_->world.getOrigin();
        const Point v{{double(p.x) - o.x(), double(p.y) - o.y(), double(p.z) - o.z()}};
        const auto row = [&](int i) {
            const btVector3& m = inverseBasis_[i];
            return double(m.x()) * v[0] + double(m.y()) * v[1] + double(m.z()) * v[2];
        };
        return Point{{row(0), row(1), row(2)}};
    };
    const Point la = local(a), lb = local(b);
    // How far the whole piece lies beyond the slab |x[axis]| <= half, at the least.
    const auto beyond = [&](int axis, double half) {
        const double lo = std::min(la[axis], lb[axis]), hi = std::max(la[axis], lb[axis]);
        return std::max({0.0, lo - half, -half - hi});
    };
    const Point centre{{0, 0, 0}};
    switch (type_) {
        case Type::Sphere: return segmentsApart(la, lb, centre, centre) - radius_;
        case Type::Capsule: {
            Point end = centre;
            end[up_] = halfHeight_;
            return segmentsApart(la, lb, end * -1.0, end) - radius_;
        }
        case Type::Box: {
            // Each point of the piece lies beyond each slab by as much as the whole piece does.
            double sum = 0;
            for (int i = 0; i < 3; ++i) sum += beyond(i, half_[i]) * beyond(i, half_[i]);
            return std::sqrt(sum);
        }
        case Type::Cylinder: {
            // Off the axis, seen along it, and beyond the ends.
            Point flatA = la, flatB = lb;
            flatA[up_] = flatB[up_] = 0;
            const double radial = std::max(0.0, segmentsApart(flatA, flatB, centre, centre) - radius_);
            const double axial = beyond(up_, halfHeight_);
            return std::sqrt(radial * radial + axial * axial);
        }
        case Type::None: break;
    }
    return 0;
}

template <class Visit>
void ObstacleDistance::withDistance(Visit&& visit) const {
    dispatch([&]<Type type, int up>() {
        if constexpr (type != Type::None) {
            visit([this](const Vec3& point) {
                btVector3 unused;
                return inShape<type, up, false>(toLocal(point), unused);
            });
        }
    });
}

namespace {

constexpr int kMinSubsteps = 2;
// A flick of 2 m in one frame still moves the end at most 3 cm per substep,
// within the room the rope keeps from what it lies on.
constexpr int kMaxSubsteps = 64;
// The share of its velocity a free particle keeps per substep: a little air
// drag so a swinging belt settles. Per substep, not per second: 0.990 per
// 0.02 s step at rest (2 substeps), down to 0.726 in a flick (64), so a fast
// drag damps more. The same drag per second, 0.990 a step at any substep
// count, lets fast drags swing more and moves the outcomes of 7 of the 40
// levels (CarOut03's solution win then leaves a piece off its place).
constexpr float kDamping = 0.995f;
// The farthest a free particle may move in one substep, in m; bounds any blow-up.
constexpr float kMaxMove = 0.25f;

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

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
    constexpr float kSampleStep = 0.01f;  // m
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

// How far apart the points of a slideWay are, and how far round what is in
// its way it goes before it gives up (a finger deep inside a crate).
constexpr float kSlideStep = 0.01f;   // m
constexpr float kSlideDetour = 2.0f;  // m
// A way round that leads this much farther from the target than where the
// obstacle was met goes nowhere; and a surface met this squarely (the share
// of the way round that leads towards the target) is gone round over the top.
constexpr float kSlideGiveUp = 1.0f;  // m
constexpr float kSquareOn = 0.3f;
// Golden-section steps of the search for a link's nearest point: the
// bracket shrinks to 0.618^14, under a millimetre of a 10 cm link.
constexpr int kLinkSearchSteps = 14;
// How much farther than the clearance a link's least distance (in double
// precision) must be for no point the search might try, in single
// precision, to come within the clearance: far more than its rounding.
constexpr double kSureClear = 1e-3;  // m

// Whether an obstacle keeps a point from `from` going on to `to`: it comes
// nearer than the clearance, and nearer than it was (`normal`: its way out at `from`).
bool blocking(std::span<const ObstacleDistance> obstacles, const Vec3& from, const Vec3& to,
              float clearance, Vec3& normal) {
    const btVector3 margin(clearance, clearance, clearance), p = toBt(to);
    for (const ObstacleDistance& shape : obstacles) {
        const RopeObstacle& o = shape.obstacle();
        if (!TestPointAgainstAabb2(o.aabbMin - margin, o.aabbMax + margin, p) || !shape.collides()) continue;
        const float d = shape.distance(to);
        if (d >= clearance) continue;
        float before;
        Vec3 n0;
        if (shape.measure(from, before, n0) && d >= before) continue;
        normal = n0;
        return true;
    }
    return false;
}

// Where along a line (0 to 1) the function `at` of the share of the way is
// least, by a golden-section search, the ends themselves taken too. A
// convex piece's signed distance is convex along a line, so for it that is
// the line's point nearest the piece.
template <class At>
float nearestShare(const At& at) {
    constexpr float kGolden = 0.618034f;
    float lo = 0, hi = 1;
    float x1 = hi - kGolden, x2 = lo + kGolden;
    float f1 = at(x1), f2 = at(x2);
    for (int k = 0; k < kLinkSearchSteps; ++k) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = at(x2);
        }
    }
    float t = (lo + hi) * 0.5f;
    float nearest = at(t);
    if (const float start = at(0); start <= nearest) {
        t = 0;
        nearest = start;
    }
    if (at(1) <= nearest) t = 1;
    return t;
}

// The link's point nearest the obstacle, as a share t of the way from a to
// b, with its signed distance and the way out there.
bool nearestOnLink(const ObstacleDistance& o, const Vec3& a, const Vec3& b, float& t, float& distance,
                   Vec3& normal) {
    t = 0;
    o.withDistance([&](const auto& distanceAt) {
        t = nearestShare([&](float u) { return distanceAt(lerp(a, b, u)); });
    });
    return o.measure(lerp(a, b, t), distance, normal);
}

// The point at the share t of a way's length.
Vec3 alongWay(const std::vector<Vec3>& way, const std::vector<float>& lengths, float t) {
    const float wanted = t * lengths.back();
    const size_t i = size_t(std::lower_bound(lengths.begin(), lengths.end(), wanted) - lengths.begin());
    if (i == 0) return way.front();
    if (i >= way.size()) return way.back();
    const float span = lengths[i] - lengths[i - 1];
    return span > 0 ? lerp(way[i - 1], way[i], (wanted - lengths[i - 1]) / span) : way[i];
}

// Whether the piece from a to b lies along a surface of what carries the
// rope, every sample 1 cm apart within `reach` of it.
bool liesOnCarrier(std::span<const RopeObstacle> obstacles, const Vec3& a, const Vec3& b, float reach) {
    constexpr float kSampleStep = 0.01f;  // m
    const int samples = std::max(1, int(std::ceil(glm::length(b - a) / kSampleStep)));
    for (int i = 0; i <= samples; ++i) {
        const Vec3 p = lerp(a, b, float(i) / float(samples));
        const bool onCarrier = std::any_of(obstacles.begin(), obstacles.end(), [&](const RopeObstacle& o) {
            float distance;
            Vec3 normal;
            return o.carriesRope && distanceToObstacle(o, p, distance, normal) && distance <= reach;
        });
        if (!onCarrier) return false;
    }
    return true;
}

}  // namespace

std::vector<Vec3> slideWay(std::span<const RopeObstacle> obstacles, const Vec3& from, const Vec3& to, float clearance,
                           const Vec3& planeNormal) {
    assert(clearance >= 0 && std::isfinite(clearance) && "a clearance is a finite, non-negative distance");
    // A bug's way round an obstacle, in a plane: straight for the target while
    // it can; once something is in the way, along its surface (the wall kept
    // on one side) until the target is in the clear again and nearer than
    // where the surface was met. Round the side that leads towards the target,
    // or up where the surface stands square across the way; if that way finds
    // no way through (down into the corner of a crate and the deck), up.
    Vec3 plane = planeNormal;
    if (glm::length(plane) < 1e-6f) plane = glm::cross(to - from, Vec3(0, 1, 0));
    if (glm::length(plane) < 1e-6f) plane = Vec3(0, 0, 1);
    plane = glm::normalize(plane);
    const auto flatten = [&](const Vec3& v) { return v - plane * glm::dot(v, plane); };
    // Turns a direction in the plane by an angle about its normal.
    const auto turn = [&](const Vec3& v, float angle) { return v * std::cos(angle) + glm::cross(plane, v) * std::sin(angle); };
    // Every point of the way asks the obstacles again.
    const std::vector<ObstacleDistance> shapes(obstacles.begin(), obstacles.end());
    // Into the surface nearest to p, in the plane; zero when none is near.
    const auto intoNearest = [&](const Vec3& p) {
        float nearest = 2 * clearance;
        const btVector3 margin(nearest, nearest, nearest), at = toBt(p);
        Vec3 into(0);
        for (const ObstacleDistance& shape : shapes) {
            const RopeObstacle& o = shape.obstacle();
            if (!TestPointAgainstAabb2(o.aabbMin - margin, o.aabbMax + margin, at)) continue;
            float d;
            Vec3 n;
            if (shape.measure(p, d, n) && d < nearest && glm::length(flatten(n)) > 1e-4f) {
                nearest = d;
                into = -glm::normalize(flatten(n));
            }
        }
        return into;
    };
    const Vec3 target = to - plane * glm::dot(to - from, plane);
    const int budget = int(std::ceil((glm::length(target - from) + kSlideDetour) / kSlideStep));

    const auto walk = [&](bool upFirst) {
        std::vector<Vec3> way;
        Vec3 p = from;
        bool following = false;
        float sense = 1, metAt = 0;
        Vec3 wall(0);
        float nearestLeft = glm::length(target - p);
        size_t nearestAt = 0;
        for (int step = 0; step < budget; ++step) {
            const Vec3 ahead = target - p;
            const float left = glm::length(ahead);
            if (left < 1e-5f) break;
            if (following && left > metAt + kSlideGiveUp) break;  // going away: no way through this side
            const Vec3 dir = ahead / left;
            const float length = std::min(kSlideStep, left);
            Vec3 normal;
            const bool blocked = blocking(shapes, p, p + dir * length, clearance, normal);
            if (!blocked && (!following || left < metAt - kSlideStep)) {
                following = false;
                p += dir * length;
            } else {
                if (!following) {
                    following = true;
                    metAt = left;
                    wall = -flatten(normal);
                    if (glm::length(wall) < 1e-4f) break;
                    wall = glm::normalize(wall);
                    const Vec3 along = turn(wall, glm::half_pi<float>());
                    const float towards = glm::dot(along, dir);
                    const bool square = std::abs(towards) < kSquareOn;
                    sense = (upFirst || square) && std::abs(along.y) > 1e-3f ? (along.y > 0 ? 1.0f : -1.0f)
                                                                             : (towards >= 0 ? 1.0f : -1.0f);
                } else if (const Vec3 into = intoNearest(p); glm::length(into) > 0) {
                    wall = into;
                }
                // Hug the wall: the first free way, turning from straight into it.
                bool moved = false;
                for (int k = 0; k < 36 && !moved; ++k) {
                    const Vec3 d = turn(wall, sense * float(k) * glm::radians(10.0f));
                    Vec3 ignored;
                    if (!blocking(shapes, p, p + d * length, clearance, ignored)) {
                        p += d * length;
                        moved = true;
                    }
                }
                if (!moved) break;
            }
            way.push_back(p);
            if (const float now = glm::length(target - p); now < nearestLeft) {
                nearestLeft = now;
                nearestAt = way.size();
            }
        }
        const bool arrived = glm::length(target - p) <= 1e-4f;
        // Short of the target (a finger deep inside a crate): where it came nearest.
        if (!arrived) way.resize(nearestAt);
        return std::make_pair(arrived, way);
    };
    auto [arrived, way] = walk(false);
    if (arrived) return way;
    auto [arrivedUp, wayUp] = walk(true);
    const auto left = [&](const std::vector<Vec3>& w) { return glm::length(target - (w.empty() ? from : w.back())); };
    return arrivedUp || left(wayUp) < left(way) ? wayUp : way;
}

std::vector<size_t> straightPieces(std::span<const Vec3> points, float tolerance) {
    assert(tolerance >= 0 && "a tolerance is a non-negative distance");
    return mergePieces(points.size(), [&](size_t from, size_t to) { return withinTolerance(points, from, to, tolerance); });
}

std::vector<std::pair<Vec3, Vec3>> beltPieces(std::span<const Vec3> points, float radius, float skin,
                                              std::span<const RopeObstacle> obstacles) {
    assert(radius >= 0 && skin >= 0 && std::isfinite(radius + skin) && "a belt's radius and skin are finite lengths");
    std::vector<std::pair<Vec3, Vec3>> pieces;
    if (points.size() < 2) return pieces;
    const float room = radius + kBeltPieceGap;
    // A chord that cuts a corner gets its middle pushed out to where the
    // particles lie (the skin beyond the radius), and both halves are looked at again.
    constexpr int kMaxSplits = 8;
    // A chord whose capsule still overlaps a body after every split (a belt
    // drawn into the gap under a crate standing on the deck, or pressed into
    // the deck beside it) is left out: a frozen belt has no piece there to
    // push the crate with. The pieces either side of such a gap are runs of
    // their own.
    std::vector<std::vector<Vec3>> runs{{points.front()}};
    const auto addCleared = [&](auto& self, const Vec3& a, const Vec3& b, int splits) -> void {
        if (clearPiece(obstacles, a, b, room)) {
            runs.back().push_back(b);
            return;
        }
        if (splits == 0) {
            if (clearPiece(obstacles, a, b, radius)) {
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
            const Vec3 &a = line[corners[i]], &b = line[corners[i + 1]];
            if (glm::length(b - a) > 1e-5f && !liesOnCarrier(obstacles, a, b, radius + kBeltLyingGap)) {
                pieces.push_back({a, b});
            }
        }
    }
    return pieces;
}

bool distanceToObstacle(const RopeObstacle& obstacle, const Vec3& point, float& distance, Vec3& normal) {
    return ObstacleDistance(obstacle).measure(point, distance, normal);
}

float RopeChain::lyingLength() const {
    float total = 0;
    for (size_t i = 0; i + 1 < positions_.size(); ++i) total += glm::length(positions_[i + 1] - positions_[i]);
    return total;
}

void RopeChain::lay(const Vec3& start, const Vec3& end, int segments, float length) {
    assert(segments >= 1 && "a rope has at least one segment");
    // 0 lays the shortest rope there is, 1 mm.
    assert(length >= 0 && std::isfinite(length) && "a rope's length is finite and never negative");
    segments = std::max(segments, 1);
    positions_.resize(size_t(segments) + 1);
    for (int i = 0; i <= segments; ++i) positions_[size_t(i)] = lerp(start, end, float(i) / float(segments));
    previous_ = positions_;
    segmentLength_ = std::max(length, 1e-3f) / float(segments);
}

void RopeChain::step(float dt, const Vec3& gravity, const Vec3& startFrom, const Vec3& startTo, const Vec3& endFrom,
                     const Vec3& endTo, std::span<const RopeObstacle> obstacles) {
    assert(dt >= 0 && std::isfinite(dt) && "a step lasts a finite, non-negative time");
    assert(isFinite(gravity) && "gravity is a finite acceleration");
    assert(radius > 0 && std::isfinite(radius) && skin >= 0 && std::isfinite(skin) &&
           "a rope's radius is positive and its skin never negative");
    assert(iterations >= 0 && grip >= 0 && friction >= 0 && friction <= 1 &&
           "a rope's iterations and grip are never negative, its friction a share from 0 to 1");
    if (positions_.size() < 2 || dt <= 0) return;
    // The end goes round what lies between, and lands where it was put.
    endWay_ = {endFrom};
    if (endTo != endFrom) {
        const std::vector<Vec3> slid = slideWay(obstacles, endFrom, endTo, radius + skin);
        endWay_.insert(endWay_.end(), slid.begin(), slid.end());
    }
    endWay_.push_back(endTo);
    wayLengths_.assign(1, 0.0f);
    for (size_t i = 1; i < endWay_.size(); ++i) {
        wayLengths_.push_back(wayLengths_.back() + glm::length(endWay_[i] - endWay_[i - 1]));
    }
    // Substeps short enough that the dragged end moves at most a rope radius in each.
    const float endMove = std::max(wayLengths_.back(), glm::length(startTo - startFrom));
    const int substeps =
        std::clamp(int(std::ceil(endMove / std::max(radius, 1e-3f))), kMinSubsteps, kMaxSubsteps);
    const float h = dt / float(substeps);
    const Vec3 fall = gravity * (h * h);
    const size_t last = positions_.size() - 1;

    pushed_.assign(positions_.size(), 0.0f);
    contactNormal_.assign(positions_.size(), Vec3(0));
    obstacles_.clear();
    for (const RopeObstacle& o : obstacles) obstacles_.emplace_back(o);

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
        positions_[last] = wayLengths_.back() > 0 ? alongWay(endWay_, wayLengths_, t) : endTo;
        if (s == substeps) positions_[last] = endTo;

        // The obstacles each link may reach in this substep, all of them:
        // a link among many small pieces (the planks of a deck, the
        // capsules of a ragdoll) must see the one it is about to touch.
        const float r = radius + skin + kMaxMove;
        const btVector3 reach(r, r, r);
        nearby_.clear();
        nearbyStart_.resize(positions_.size());
        for (size_t i = 0; i < last; ++i) {
            nearbyStart_[i] = nearby_.size();
            const btVector3 lo = toBt(glm::min(positions_[i], positions_[i + 1])) - reach;
            const btVector3 hi = toBt(glm::max(positions_[i], positions_[i + 1])) + reach;
            for (size_t o = 0; o < obstacles.size(); ++o) {
                if (TestAabbAgainstAabb2(lo, hi, obstacles[o].aabbMin, obstacles[o].aabbMax)) nearby_.push_back(o);
            }
        }
        nearbyStart_[last] = nearby_.size();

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
            solveCollisions();
        }
        applyFriction();
        // Friction puts a gripping particle back where it was along the
        // surface, and with it maybe a link back across a corner it was
        // pushed off: the obstacles have the last word.
        solveCollisions();
    }
}

void RopeChain::solveCollisions() {
    const size_t last = positions_.size() - 1;
    const float clearance = radius + skin;
    const btVector3 room(clearance, clearance, clearance);
    // From the anchor's end to the free end, and the first link once more
    // last of all: a neighbour's push may have drawn it back into what holds the anchor.
    for (size_t n = 0; n <= last; ++n) {
        const size_t i = n % last;
        // The link's bounds, worked out again only after a push moved it.
        btVector3 lo, hi;
        bool bounded = false;
        for (size_t k = nearbyStart_[i]; k < nearbyStart_[i + 1]; ++k) {
            const ObstacleDistance& shape = obstacles_[nearby_[k]];
            const RopeObstacle& obstacle = shape.obstacle();
            const bool heldEnd = (i == 0 && obstacle.holdsStart) || (i + 1 == last && obstacle.holdsEnd);
            if (n == last && !heldEnd) continue;
            if (!bounded) {
                lo = toBt(glm::min(positions_[i], positions_[i + 1])) - room;
                hi = toBt(glm::max(positions_[i], positions_[i + 1])) + room;
                bounded = true;
            }
            if (!TestAabbAgainstAabb2(lo, hi, obstacle.aabbMin, obstacle.aabbMax) || !shape.collides()) continue;
            // The link to a pinned end on the piece that holds it (a hook on
            // the face of a ratchet's rail) may lie along that piece, but goes
            // no deeper into it than the end itself: it leaves round the
            // rail's edge, never through it.
            const float keep = heldEnd ? std::min(shape.distance(positions_[i == 0 ? 0 : last]), 0.0f) : clearance;
            if (solveLink(i, shape, keep)) bounded = false;
        }
    }
}

// Pushes the link from particle i to i + 1 to `clearance` off the obstacle
// (whose bounds come near it) at its point nearest to it, sharing the push
// between its two particles as a lever would (a pinned end does not move);
// whether it moved the link. A link that went in during this
// substep leaves the way it came: its nearest way out may be another face (a
// belt drawn along the deck past a crate's bottom edge would be pushed down
// under the crate, into the deck; one drawn across a thin rail, through it).
bool RopeChain::solveLink(size_t i, const ObstacleDistance& shape, float clearance) {
    const size_t last = positions_.size() - 1;
    Vec3& a = positions_[i];
    Vec3& b = positions_[i + 1];
    const float da = shape.distance(a), db = shape.distance(b);
    // No point of the link comes nearer than this (distances grow at most
    // as fast as one moves).
    if ((da + db - glm::length(b - a)) * 0.5f >= clearance) return false;
    // Nor where its least distance is well clear, beyond any rounding of the
    // points the search tries: it would find nothing to push.
    if (shape.leastDistance(a, b) >= double(clearance) + kSureClear) return false;
    float t, distance;
    Vec3 normal;
    if (!nearestOnLink(shape, a, b, t, distance, normal) || distance >= clearance) return false;
    const Vec3 q = lerp(a, b, t);
    Vec3 push = normal * (clearance - distance);
    if (distance < 0) {
        const Vec3 before = lerp(previous_[i], previous_[i + 1], t);
        if (shape.distance(before) > 0) {
            Vec3 outside = before, inside = q;
            for (int k = 0; k < 10; ++k) {
                const Vec3 middle = (outside + inside) * 0.5f;
                if (shape.distance(middle) < 0) {
                    inside = middle;
                } else {
                    outside = middle;
                }
            }
            float d;
            Vec3 n;
            shape.measure(outside, d, n);
            normal = n;
            push = outside - q + n * (clearance - d);
        }
    }
    const float wa = (i == 0 ? 0.0f : 1.0f) * (1 - t), wb = (i + 1 == last ? 0.0f : 1.0f) * t;
    const float share = wa * (1 - t) + wb * t;
    if (share < 1e-6f) return false;
    Vec3 moveA = push * (wa / share), moveB = push * (wb / share);
    // Near a pinned end the lever is long: the free particle moves no
    // farther than any particle may in a substep.
    for (Vec3* move : {&moveA, &moveB}) {
        const float length = glm::length(*move);
        if (length > kMaxMove) *move *= kMaxMove / length;
    }
    a += moveA;
    b += moveB;
    pushed_[i] += glm::length(moveA);
    pushed_[i + 1] += glm::length(moveB);
    if (wa > 0) contactNormal_[i] = normal;
    if (wb > 0) contactNormal_[i + 1] = normal;
    return true;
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
