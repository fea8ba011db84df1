#include "engine/physics/Rope.h"

#include <cassert>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RopeSolver.h"

namespace engine {
namespace {
// How far beyond the rope the colliders it may touch in one step are looked for.
constexpr float kObstacleReach = 0.3f;  // m
// How firmly a touching particle holds (RopeChain::grip), and while the rope
// takes up its slack.
constexpr float kGrip = 1.0f;
constexpr float kTakingUpGrip = 3.0f;
// While it takes up its slack, a rope is first drawn in for kDrawInSeconds,
// made this share shorter than it lies at each step, then settles for the
// rest of kTakeUpSeconds, each step worth kSettleRepeats.
constexpr float kTakeUpPull = 0.1f;  // a share of the length
constexpr float kDrawInSeconds = 0.2f;
constexpr int kSettleRepeats = 5;
// How far round what is in its way the dragged end may go: over a tall crate.
constexpr float kSlideReach = 1.5f;  // m
// A rope lying taut wakes when one of its ends moves farther than this.
constexpr float kEndStill = 1e-4f;  // m

// A pose without scale, so lengths are the same in both spaces. The inverse is computed from the
// member `rotation`, which must therefore stay declared before it.
struct RigidFrame {
    Vec3 origin;
    Quat rotation;
    Quat inverse;
    explicit RigidFrame(const Transform* t)
        : origin(t->position()), rotation(t->rotation()), inverse(glm::inverse(rotation)) {}
    Vec3 toWorld(const Vec3& p) const { return origin + rotation * p; }
    Vec3 toLocal(const Vec3& p) const { return inverse * (p - origin); }
};

bool allFinite(const std::vector<Vec3>& points) {
    for (const Vec3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
}
}  // namespace

RopeSolver* Rope::solver() const { return solver_.get(); }

float Rope::restLength() const {
    if (length > 0) return length;
    if (!chain_.empty()) return laidLength_;
    const Vec3 start = anchor ? anchor->position() : transform()->position();
    return freeEnd ? glm::length(freeEnd->position() - start) : 0.0f;
}

bool Rope::simulated() const {
    const RopeSolver* s = solver_.get();
    return s && s->isActiveAndEnabled() && isActiveAndEnabled();
}

std::vector<std::pair<Vec3, Vec3>> Rope::colliderPieces() {
    // A rope frozen since the last step is cleared against the bodies where
    // the physics world still has them, so it is taken where it lay then:
    // its vehicle may have moved its transform in between (the car drives
    // off in the same frame its belts freeze), and the bodies follow only in
    // the coming step.
    if (simulated() || points_.empty()) refreshPoints();
    if (simulated()) {
        // A belt that still moves holds nothing (its collider meets nothing
        // but other belts): its straight pieces are enough.
        std::vector<std::pair<Vec3, Vec3>> pieces;
        const std::vector<size_t> corners = straightPieces(points_, kBeltPieceTolerance);
        for (size_t i = 0; i + 1 < corners.size(); ++i) pieces.push_back({points_[corners[i]], points_[corners[i + 1]]});
        return pieces;
    }
    Vec3 lo = points_.empty() ? Vec3(0) : points_.front(), hi = lo;
    for (const Vec3& p : points_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    std::vector<RopeObstacle> around;
    if (PhysicsWorld* world = PhysicsWorld::instance()) {
        const Vec3 reach(radius + chain_.skin + kObstacleReach);
        world->gatherRopeObstacles(*this, lo - reach, hi + reach, around);
    }
    // What holds an end (a buckle's rail) is where the belt ends, not what it holds.
    std::erase_if(around, [](const RopeObstacle& o) { return o.holdsStart || o.holdsEnd; });
    return beltPieces(points_, radius, chain_.skin, around);
}

Transform* Rope::frame() const {
    if (RopeSolver* s = solver_.get()) return s->transform();
    return transform();
}

void Rope::lay() {
    // A file's values are kept within these when it is read (registerPhysicsComponents).
    assert(segmentCount >= 1 && "a rope has at least one segment");
    assert(radius > 0 && std::isfinite(radius) && "a rope's radius is a finite, positive length");
    assert(length >= 0 && std::isfinite(length) && "a rope's length is finite and never negative");
    const RigidFrame f(frame());
    const Vec3 start = anchor ? anchor->position() : transform()->position();
    const Vec3 end = freeEnd ? freeEnd->position() : start;
    const float restLength = length > 0 ? length : glm::length(end - start);
    chain_.lay(f.toLocal(start), f.toLocal(end), segmentCount, restLength);
    laidLength_ = restLength;
    takingUp_ = false;
    lyingTaut_ = false;
    lastStart_ = chain_.positions().front();
    lastEnd_ = chain_.positions().back();
    computePoints();
}

void Rope::restoreShape(const std::vector<Vec3>& shape) {
    if (shape.size() < 2 || shape.size() != chain_.positions().size()) return;
    chain_.positions() = shape;
    payOut();
    lastStart_ = shape.front();
    lastEnd_ = shape.back();
    computePoints();
}

void Rope::simulate(float dt, const Vec3& gravity, int iterations) {
    assert(iterations >= 1 && "a rope solver makes at least one iteration");
    if (chain_.empty()) lay();
    const RigidFrame f(frame());
    if (lyingTaut_) {
        // A taut belt lies still while its ends stay where they are: a slow
        // slide off a drum's rim would make the run depend on when Go is pressed.
        const bool endsStill =
            (!anchor || glm::length(f.toLocal(anchor->position()) - lastStart_) < kEndStill) &&
            (!freeEnd || glm::length(f.toLocal(freeEnd->position()) - lastEnd_) < kEndStill);
        if (endsStill) return;
        lyingTaut_ = false;
    }
    std::vector<Vec3>& positions = chain_.positions();
    std::vector<Vec3>& previous = chain_.previous();
    for (size_t i = 0; i < positions.size(); ++i) {
        positions[i] = f.toWorld(positions[i]);
        previous[i] = f.toWorld(previous[i]);
    }
    const Vec3 startTo = anchor ? anchor->position() : positions.front();
    const Vec3 endTo = freeEnd ? freeEnd->position() : positions.back();

    Vec3 lo = glm::min(startTo, endTo), hi = glm::max(startTo, endTo);
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    obstacles_.clear();
    if (PhysicsWorld* world = PhysicsWorld::instance()) {
        world->gatherRopeObstacles(*this, lo - Vec3(radius + kObstacleReach), hi + Vec3(radius + kObstacleReach),
                                   obstacles_);
    }
    chain_.radius = radius;
    chain_.iterations = iterations;
    // Taking up slack draws in the free spans; what touches the cargo holds
    // firmly where it lies, so the strap keeps to the side of each piece it was laid on.
    const bool drawingIn = takingUp_ && takenUpFor_ < kDrawInSeconds;
    chain_.grip = drawingIn ? kTakingUpGrip : kGrip;
    chain_.step(dt, gravity, f.toWorld(lastStart_), startTo, f.toWorld(lastEnd_), endTo, obstacles_);
    if (takingUp_ && !drawingIn) {
        // Drawn in, it settles where it lies (a belt slides down a dummy's
        // chest, a strap off a drum's rim) as fast as kSettleRepeats times
        // the time, so it lies still by the end of the take-up.
        for (int i = 1; i < kSettleRepeats; ++i) chain_.step(dt, gravity, startTo, startTo, endTo, endTo, obstacles_);
    }
    if (takingUp_) takeUp(dt, startTo, endTo);
    for (size_t i = 0; i < positions.size(); ++i) {
        positions[i] = f.toLocal(positions[i]);
        previous[i] = f.toLocal(previous[i]);
    }
    lastStart_ = f.toLocal(startTo);
    lastEnd_ = f.toLocal(endTo);
    if (!allFinite(positions) || !allFinite(previous)) {
        Log::warning(format("Rope: '{0}' left the numeric range and was laid straight again", gameObject()->name()));
        lay();
    }
}

void Rope::takeUpSlack() {
    if (chain_.empty()) lay();
    takingUp_ = true;
    lyingTaut_ = false;
    takenUpFor_ = 0;
}

void Rope::payOut() {
    if (chain_.empty()) return;
    chain_.previous() = chain_.positions();
    chain_.setSegmentLength(laidLength_ / float(chain_.positions().size() - 1));
    takingUp_ = false;
    lyingTaut_ = false;
}

void Rope::takeUp(float dt, const Vec3& start, const Vec3& end) {
    // Each step the rope is made a little shorter than it lies, so it draws
    // in until what it crosses stops it; then it keeps the length it lies
    // at, taut but not stretched, and settles where that leaves it.
    const size_t links = chain_.positions().size() - 1;
    takenUpFor_ += dt;
    if (takenUpFor_ < kDrawInSeconds) {
        const float straight = glm::length(end - start);
        const float lying = std::min(chain_.lyingLength(), laidLength_);
        chain_.setSegmentLength(std::max(straight, lying * (1 - kTakeUpPull)) / float(links));
        return;
    }
    if (takenUpFor_ - dt < kDrawInSeconds) {
        chain_.setSegmentLength(std::min(chain_.lyingLength(), laidLength_) / float(links));
    }
    if (takenUpFor_ >= kTakeUpSeconds) {
        chain_.previous() = chain_.positions();
        takingUp_ = false;
        lyingTaut_ = true;
    }
}

Vec3 Rope::slideFreeEnd(const Vec3& to, const Vec3& planeNormal) const {
    const Vec3 from = freeEnd ? freeEnd->position() : to;
    PhysicsWorld* world = PhysicsWorld::instance();
    if (!world || from == to) return to;
    const float clearance = radius + chain_.skin;
    const Vec3 reach(clearance + kSlideReach);
    std::vector<RopeObstacle> around;
    world->gatherRopeObstacles(*this, glm::min(from, to) - reach, glm::max(from, to) + reach, around);
    const std::vector<Vec3> way = slideWay(around, from, to, clearance, planeNormal);
    return way.empty() ? from : way.back();
}

void Rope::refreshPoints() {
    if (chain_.empty()) {
        lay();
        return;
    }
    computePoints();
}

void Rope::computePoints() {
    const RigidFrame f(frame());
    // Remembers the frame pose that these world points were computed with.
    pointsFrame_ = {f.origin, f.rotation};
    const std::vector<Vec3>& positions = chain_.positions();
    points_.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) points_[i] = f.toWorld(positions[i]);
}

void Rope::onEnable() {
    // The search begins at the rope's own object and stops at the first solver, so the nearest one
    // adopts it.
    for (Transform* t = transform(); t; t = t->parent()) {
        if (auto* s = t->gameObject()->getComponent<RopeSolver>()) {
            s->adopt(this);
            break;
        }
    }
    PhysicsWorld::get().addRope(this);
}

void Rope::onDisable() {
    if (RopeSolver* s = solver_.get()) s->release(this);
    if (PhysicsWorld* world = PhysicsWorld::instance()) world->removeRope(this);
}

// Also needed when no step moved the rope, as its frame may have moved.
void Rope::onLateUpdate() { refreshPoints(); }

}  // namespace engine
