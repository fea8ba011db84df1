#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/EngineContext.h"
#include "engine/physics/Rope.h"
#include "engine/physics/RopeChain.h"

namespace engine {
namespace {
struct Provider {
    MeshCollider::MeshProvider provide;
};
MeshCollider::MeshProvider& provider() { return context().part<Provider>().provide; }
}  // namespace

void MeshCollider::setMeshProvider(MeshProvider p) { provider() = std::move(p); }

void MeshCollider::setVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    rebuild();
}

Rope* MeshCollider::rope() const { return gameObject()->getComponent<Rope>(); }

Transform* MeshCollider::frame() const {
    if (Rope* r = rope()) return r->frame();
    return transform();
}

namespace {
// A simulated rope's collider is made again once a point has moved this far
// from where the shape was made: well within the room the rope keeps from
// what it lies on, so the shape never closes in on it.
constexpr float kFollowTolerance = 0.005f;  // m
}  // namespace

bool MeshCollider::outOfDate() const {
    Rope* r = rope();
    if (!r) return false;
    const bool frozen = !r->simulated();
    if (frozen != builtFrozen_) return true;
    if (frozen) return false;
    const std::vector<Vec3>& points = r->points();
    if (points.size() != builtFrom_.size()) return true;
    for (size_t i = 0; i < points.size(); ++i) {
        if (glm::length(points[i] - builtFrom_[i]) > kFollowTolerance) return true;
    }
    return false;
}

void MeshCollider::describeShape(std::vector<ColliderShape>& out) const {
    if (Rope* r = rope()) {
        // One capsule per straight piece, in the rope's frame, at the tube's radius.
        const std::vector<std::pair<Vec3, Vec3>> pieces = r->colliderPieces();
        builtFrom_ = r->points();
        builtFrozen_ = !r->simulated();
        // Into the frame's space from where the frame was when the pieces' points were taken.
        const Quat toFrame = glm::inverse(r->pointsFrame().rotation);
        const Vec3 origin = r->pointsFrame().position;
        for (const auto& [from, to] : pieces) {
            const Vec3 a = toFrame * (from - origin);
            const Vec3 b = toFrame * (to - origin);
            const float length = glm::length(b - a);
            if (length < 1e-5f) continue;
            ColliderShape s;
            s.kind = ColliderShape::Kind::Capsule;
            s.axis = 1;
            s.radius = r->radius;
            s.halfHeight = length * 0.5f;
            s.local.position = (a + b) * 0.5f;
            s.local.rotation = rotationBetween(Vec3(0, 1, 0), (b - a) / length);
            out.push_back(s);
        }
        return;
    }
    std::vector<Vec3> vertices = vertices_;
    if (vertices.empty() && provider()) vertices = provider()(*gameObject());
    if (vertices.empty()) return;
    const Vec3 scale = worldScale();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Hull;
    s.points.reserve(vertices.size());
    for (const Vec3& v : vertices) s.points.push_back((v + center) * scale);
    out.push_back(std::move(s));
}

}  // namespace engine
