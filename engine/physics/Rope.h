#pragma once
// A belt: a chain of particles from `anchor` (a seat, a truck bed) to
// `freeEnd` (the end the player drags), simulated by the nearest RopeSolver
// among the rope object's ancestors, in that solver's space. While the
// solver is off the rope lies frozen in the solver's space and moves rigidly
// with it. points() is the tube's centre line in world space, refreshed
// after every physics step and every frame, for the renderer and for the
// convex collider a MeshCollider builds from it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/RopeChain.h"

namespace engine {

class RopeSolver;

class Rope final : public Component {
public:
    Handle<Transform> anchor;
    Handle<Transform> freeEnd;
    int segmentCount = 20;
    float radius = 0.025f;  // m
    float length = 0;       // m, at rest; 0 takes the distance between the ends when the rope is laid

    const std::vector<Vec3>& points() const { return points_; }
    // Where frame() was when points() were computed.
    const Pose& pointsFrame() const { return pointsFrame_; }
    // The length the rope has, in m: `length`, or the distance it was laid over.
    float restLength() const;
    // Lays the rope straight from the anchor to the free end again.
    void lay();
    // The particles where they lie now, in frame() space, to be put back
    // with restoreShape(); empty before the rope is first laid.
    std::vector<Vec3> shape() const { return chain_.positions(); }
    // Puts the particles back where shape() found them, at rest, at the full
    // length again. A shape of another particle count is ignored.
    void restoreShape(const std::vector<Vec3>& shape);
    // Shortens the rope, step by step while it is simulated, until it lies
    // taut along what it crosses (within kTakeUpSeconds), as a ratchet strap
    // or a seat-belt retractor takes up its slack; then it lies still where
    // it is taut until one of its ends moves, so it lies the same whenever
    // the run starts. payOut (or restoreShape) gives it its full length
    // again, at rest where it lies.
    void takeUpSlack();
    void payOut();
    static constexpr float kTakeUpSeconds = 0.3f;
    // Whether the rope is still taking up its slack.
    bool takingUpSlack() const { return takingUp_; }

    // Where the free end gets to, moved from where it is towards `to`
    // (within the plane square to `planeNormal`, if one is given), kept as
    // clear of what the rope meets as the rope keeps itself: sliding over
    // what is in its way, never through it (slideWay).
    Vec3 slideFreeEnd(const Vec3& to, const Vec3& planeNormal = Vec3(0)) const;

    RopeSolver* solver() const;
    // Whether a solver steps the rope; otherwise it lies frozen.
    bool simulated() const;
    // The straight pieces, in world space, that the rope's collider is made
    // of: once frozen, beltPieces of its centre line against what lies around
    // it, where the rope and the bodies were at the end of the last step
    // (points() as then, at pointsFrame()); while simulated, its straightPieces.
    std::vector<std::pair<Vec3, Vec3>> colliderPieces();
    // The space the particles live in: the solver's transform, else the rope's own.
    Transform* frame() const;

    // One step of `dt` seconds, gravity in m/s² (the solver calls it).
    void simulate(float dt, const Vec3& gravity, int iterations);
    // Recomputes points() from the particles and the frame's pose.
    void refreshPoints();

    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

private:
    friend class RopeSolver;
    void computePoints();
    void takeUp(float dt, const Vec3& start, const Vec3& end);

    Handle<RopeSolver> solver_;
    RopeChain chain_;  // in frame() space
    Vec3 lastStart_{0}, lastEnd_{0};  // the pinned ends at the last step, in frame() space
    float laidLength_ = 0;           // m, the full length, as laid
    bool takingUp_ = false;
    float takenUpFor_ = 0;           // seconds of taking up so far
    bool lyingTaut_ = false;         // taken up, it lies still until an end moves
    std::vector<RopeObstacle> obstacles_;
    std::vector<Vec3> points_;
    Pose pointsFrame_;
};

}  // namespace engine
