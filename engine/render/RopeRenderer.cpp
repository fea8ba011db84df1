/*
 * Turns a rope's points into a tube and keeps two lists in the engine context: enabled ropes for
 * drawing, living ones for dropping GPU copies. Points from the shared source or from a caller in
 * world space pass through setWorldPoints() into setLocalPoints(), where the tube is rebuilt.
 */
#include "engine/render/RopeRenderer.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

struct RopeRenderers {
    std::vector<RopeRenderer*> enabled;
    // Every rope alive, enabled or not: all of them may hold a GPU copy.
    std::vector<RopeRenderer*> living;
    RopeRenderer::PointSource pointSource;
};

RopeRenderers& renderers() { return context().part<RopeRenderers>(); }
std::vector<RopeRenderer*>& registry() { return renderers().enabled; }
std::vector<RopeRenderer*>& living() { return renderers().living; }
RopeRenderer::PointSource& pointSource() { return renderers().pointSource; }

void unregister(RopeRenderer* renderer) {
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), renderer), all.end());
}

}  // namespace

RopeRenderer::RopeRenderer() { living().push_back(this); }

RopeRenderer::~RopeRenderer() {
    unregister(this);
    std::erase(living(), this);
}

void RopeRenderer::dropGpuCopies() {
    for (RopeRenderer* rope : living()) rope->tube_.dropMesh();
}

void RopeRenderer::setLocalPoints(std::span<const Vec3> points) {
    points_.assign(points.begin(), points.end());
    // The radius is read only here, so changing it shows once points are next fed.
    tube_.update(points_, radius);
}

void RopeRenderer::setWorldPoints(std::span<const Vec3> points) {
    const Mat4 toLocal = transform()->worldToLocalMatrix();
    scratch_.clear();
    // The 1 in w makes the object's position count: with the object moved to (2, 0, 0) and not
    // turned or scaled, world point (3, 0, 0) becomes (1, 0, 0).
    for (const Vec3& p : points) scratch_.push_back(Vec3(toLocal * Vec4(p, 1.0f)));
    setLocalPoints(scratch_);
}

void RopeRenderer::setPointSource(PointSource source) { pointSource() = std::move(source); }

void RopeRenderer::pullPoints() {
    if (!pointSource()) return;
    // A null result leaves the tube as last built.
    if (const std::vector<Vec3>* points = pointSource()(*gameObject())) setWorldPoints(*points);
}

const std::vector<RopeRenderer*>& RopeRenderer::enabledRenderers() { return registry(); }

void RopeRenderer::onEnable() {
    auto& all = registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void RopeRenderer::onDisable() { unregister(this); }

}  // namespace engine
