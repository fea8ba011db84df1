#pragma once
// The rope simulation itself, free of scene objects: particles joined by
// distance limits (position based, Verlet integrated), both ends pinned, the
// links between them pushed out of the convex pieces of nearby colliders.
// The pinned ends move in small substeps, the dragged one round what lies in
// its way, so a fast drag never takes a link through a collider, and every
// step is bounded so the chain cannot explode.
// Positions are in whatever space the caller steps it in.
#include <algorithm>
#include <span>
#include <vector>

#include <LinearMath/btTransform.h>

#include "engine/core/Math.h"

class btCollisionShape;

namespace engine {

// A convex piece of a collider in world space.
struct RopeObstacle {
    const btCollisionShape* shape;
    btTransform world;
    btVector3 aabbMin, aabbMax;
    // The piece holds the rope's first or last point (the anchor mount, the
    // rail a ratchet is bolted to): the link to that pinned point may lie
    // along it, no deeper into it than that point, the rest of the rope
    // keeps clear of it.
    bool holdsStart = false, holdsEnd = false;
    // The piece belongs to the body that carries the rope (the deck of the
    // truck the strap is fixed to): what lies flat on it holds nothing.
    bool carriesRope = false;
};

// Distance in m from a point to the surface of a convex piece (negative inside),
// with the outward normal there. False for shapes the rope does not collide with.
bool distanceToObstacle(const RopeObstacle& obstacle, const Vec3& point, float& distance, Vec3& normal);

// An obstacle made ready for the many distance queries of a step: its
// shape's measures and the inverse of its pose are taken once, not at every
// query. The figures are exactly distanceToObstacle's.
class ObstacleDistance {
public:
    explicit ObstacleDistance(const RopeObstacle& obstacle);
    const RopeObstacle& obstacle() const { return *obstacle_; }
    // Whether the rope collides with the shape at all (distanceToObstacle's answer).
    bool collides() const { return type_ != Type::None; }
    // As distanceToObstacle.
    bool measure(const Vec3& point, float& distance, Vec3& normal) const;
    // The distance alone, where the way out is not needed; the piece must collide.
    float distance(const Vec3& point) const;
    // How near, at the least, the straight piece from a to b comes to the
    // shape: never more than any of its points does (worked out in double
    // precision; often less where it passes a box's edge), and 0 or less
    // where it may go in.
    double leastDistance(const Vec3& a, const Vec3& b) const;
    // Calls `visit` with the distance function of this kind of shape (a
    // callable from a point to its distance), so that a search over many
    // points chooses the shape's formula once (RopeChain.cpp has its definition).
    template <class Visit>
    void withDistance(Visit&& visit) const;

private:
    enum class Type { None, Sphere, Box, Capsule, Cylinder };
    template <Type type, int up, bool withNormal>
    float inShape(const btVector3& local, btVector3& normal) const;
    // Calls f.template operator()<type, up>() for this shape's type (and a
    // capsule's or a cylinder's axis).
    template <class F>
    decltype(auto) dispatch(F&& f) const;
    template <bool withNormal>
    float inShapeSpace(const btVector3& local, btVector3& normal) const;
    // What btTransform::invXform does, with the transposed basis kept.
    btVector3 toLocal(const Vec3& point) const {
        return inverseBasis_ * (btVector3(point.x, point.y, point.z) - obstacle_->world.getOrigin());
    }

    const RopeObstacle* obstacle_;
    Type type_ = Type::None;
    btMatrix3x3 inverseBasis_;
    btVector3 half_{0, 0, 0};  // a box's half extents, a cylinder's, with the margin
    float radius_ = 0, halfHeight_ = 0;  // m
    int up_ = 1;
};

// The way a point that keeps `clearance` off every obstacle takes from `from`
// towards `to`, within the plane through `from` square to `planeNormal` (by
// default the upright plane through both): straight where nothing is in the
// way, else round what it meets along its surface, up first (over a crate
// rather than into the deck beside it). Points about 1 cm apart from the
// first step on; the last is `to` (put into that plane) when it got there,
// else the nearest to it the way came; empty when it did not move. A point
// that starts too close to an obstacle may move away from it, or along it.
std::vector<Vec3> slideWay(std::span<const RopeObstacle> obstacles, const Vec3& from, const Vec3& to, float clearance,
                           const Vec3& planeNormal = Vec3(0));

// The points that split a centre line into the fewest straight pieces (always
// the first and the last point) such that every point lies within `tolerance`
// of its piece. A frozen belt collides as one capsule per piece: most of a
// belt is straight, and each capsule less is narrowphase work less at every
// substep.
std::vector<size_t> straightPieces(std::span<const Vec3> points, float tolerance);
// How far a frozen belt's capsules may stray from its centre line: well within
// the skin the rope keeps clear of what it lies on, so they never start inside it.
constexpr float kBeltPieceTolerance = 0.005f;  // m
// How much room a belt's capsules leave, at the least, beyond the rope's radius.
constexpr float kBeltPieceGap = 0.003f;  // m
// A belt's piece lies on a surface while no farther from it than this beyond the rope's radius.
constexpr float kBeltLyingGap = 0.05f;  // m

// The straight pieces a belt collides as, end to end, in the space of the
// points: the centre line, where a chord between two particles would cut a
// corner (a strap bent over the edge of a crate) with a point put in,
// pushed clear of the obstacle, then merged like straightPieces, a merged
// piece never coming closer to an obstacle than the rope's radius plus
// kBeltPieceGap; where even the radius cannot be kept the belt has a gap.
// So a frozen belt never starts inside what it holds or lies on.
// A piece lying flat on what carries the rope (a strap left on the deck) is
// left out: a load pushed over it would squash a real strap, never ride up
// it as over a rigid step.
std::vector<std::pair<Vec3, Vec3>> beltPieces(std::span<const Vec3> points, float radius, float skin,
                                              std::span<const RopeObstacle> obstacles);

class RopeChain {
public:
    // A straight chain of `segments` segments from `start` to `end` whose rest length is `length`.
    void lay(const Vec3& start, const Vec3& end, int segments, float length);
    bool empty() const { return positions_.empty(); }

    // One step of `dt` seconds (gravity in m/s²) while the start moves linearly from its old to
    // its new place and the end along slideWay from its old place to its new
    // one, so the dragged end takes the rope round what lies between. Every
    // link, not only every particle, keeps clear of the obstacles.
    void step(float dt, const Vec3& gravity, const Vec3& startFrom, const Vec3& startTo, const Vec3& endFrom,
              const Vec3& endTo, std::span<const RopeObstacle> obstacles);

    std::vector<Vec3>& positions() { return positions_; }
    const std::vector<Vec3>& positions() const { return positions_; }
    std::vector<Vec3>& previous() { return previous_; }
    float segmentLength() const { return segmentLength_; }  // m, at rest
    void setSegmentLength(float length) { segmentLength_ = std::max(length, 1e-4f); }
    // The length of the chain as it lies, in m: the sum of its links.
    float lyingLength() const;

    float radius = 0.025f;  // m
    // Particles keep this much clear of surfaces beyond their radius, so a
    // frozen belt's collider (at the radius) never starts inside what it holds.
    float skin = 0.015f;  // m
    int iterations = 12;  // of the distance limits and collisions, per substep
    // A touching particle holds still while its sliding in a substep is at
    // most `grip` times how far the surface pushed it out in that substep;
    // beyond that it loses the share `friction` of its sliding.
    float grip = 1.0f;      // a ratio of two distances
    float friction = 0.3f;  // a share, 0 to 1

private:
    void solveCollisions();
    bool solveLink(size_t i, const ObstacleDistance& obstacle, float clearance);
    void applyFriction();

    std::vector<Vec3> positions_;
    std::vector<Vec3> previous_;
    // This step's obstacles, made ready for the queries of its substeps.
    std::vector<ObstacleDistance> obstacles_;
    // The obstacles near each link in this substep: indices into the
    // obstacles, link i's (from particle i to i + 1) from nearby_[nearbyStart_[i]] up to nearbyStart_[i + 1].
    std::vector<size_t> nearby_;
    std::vector<size_t> nearbyStart_;
    // Per particle in this substep: how far collisions pushed it out (m), and the last surface normal.
    std::vector<float> pushed_;
    std::vector<Vec3> contactNormal_;
    // The end's way in this step and the length of it up to each of its points.
    std::vector<Vec3> endWay_;
    std::vector<float> wayLengths_;
    float segmentLength_ = 0.1f;  // m
};

}  // namespace engine
