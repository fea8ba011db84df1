#pragma once
// The rope simulation itself, free of scene objects: particles joined by
// distance limits (position based, Verlet integrated), both ends pinned, the
// particles pushed out of the convex pieces of nearby colliders. The pinned
// ends move in small substeps so a fast drag never jumps a particle through
// a thin collider, and every step is bounded so the chain cannot explode.
// Positions are in whatever space the caller steps it in.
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
};

// Distance from a point to the surface of a convex piece (negative inside),
// with the outward normal there. False for shapes the rope does not collide with.
bool distanceToObstacle(const RopeObstacle& obstacle, const Vec3& point, float& distance, Vec3& normal);

// The points that split a centre line into the fewest straight pieces (always
// the first and the last point) such that every point lies within `tolerance`
// of its piece. A frozen belt collides as one capsule per piece: most of a
// belt is straight, and each capsule less is narrowphase work less at every
// substep.
std::vector<size_t> straightPieces(std::span<const Vec3> points, float tolerance);
// How far a frozen belt's capsules may stray from its centre line: well within
// the skin the rope keeps clear of what it lies on, so they never start inside it.
constexpr float kBeltPieceTolerance = 0.005f;
// How much room a belt's capsules leave, at the least, beyond the rope's radius.
constexpr float kBeltPieceGap = 0.003f;

// The straight pieces a belt collides as, end to end, in the space of the
// points: the centre line, where a chord between two particles would cut a
// corner (a strap bent over the edge of a crate) with a point put in,
// pushed clear of the obstacle, then merged like straightPieces, a merged
// piece never coming closer to an obstacle than the rope's radius plus
// kBeltPieceGap. So a frozen belt never starts inside what it holds.
std::vector<std::pair<Vec3, Vec3>> beltPieces(std::span<const Vec3> points, float radius, float skin,
                                              std::span<const RopeObstacle> obstacles);

class RopeChain {
public:
    // A straight chain of `segments` segments from `start` to `end` whose rest length is `length`.
    void lay(const Vec3& start, const Vec3& end, int segments, float length);
    bool empty() const { return positions_.empty(); }

    // One step of `dt` seconds while the ends move linearly from their old to their new places.
    void step(float dt, const Vec3& gravity, const Vec3& startFrom, const Vec3& startTo, const Vec3& endFrom,
              const Vec3& endTo, std::span<const RopeObstacle> obstacles);

    std::vector<Vec3>& positions() { return positions_; }
    const std::vector<Vec3>& positions() const { return positions_; }
    std::vector<Vec3>& previous() { return previous_; }
    float segmentLength() const { return segmentLength_; }

    float radius = 0.025f;
    // Particles keep this much clear of surfaces beyond their radius, so a
    // frozen belt's collider (at the radius) never starts inside what it holds.
    float skin = 0.015f;
    int iterations = 12;
    // A touching particle holds still while its sliding in a substep is at
    // most `grip` times how far the surface pushed it out in that substep;
    // beyond that it loses the share `friction` of its sliding.
    float grip = 1.0f;
    float friction = 0.3f;

private:
    void solveCollisions(std::span<const RopeObstacle> obstacles);
    static void enterFromOutside(const RopeObstacle& obstacle, const Vec3& from, Vec3& p, float& distance, Vec3& normal);
    void applyFriction();

    std::vector<Vec3> positions_;
    std::vector<Vec3> previous_;
    // The obstacles near each particle in this substep: indices into the
    // obstacles, particle i's from nearby_[nearbyStart_[i]] up to nearbyStart_[i + 1].
    std::vector<size_t> nearby_;
    std::vector<size_t> nearbyStart_;
    // Per particle in this substep: how far collisions pushed it out, and the last surface normal.
    std::vector<float> pushed_;
    std::vector<Vec3> contactNormal_;
    float segmentLength_ = 0.1f;
};

}  // namespace engine
