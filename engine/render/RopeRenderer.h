#pragma once
// Shows a rope as a tube along its points. The points come either from a
// point source (the app connects the rope package's ropes, which know
// nothing of rendering, once at start-up) read every frame before drawing,
// or from whoever calls setLocalPoints/setWorldPoints. Fed points are kept
// in the object's local space, so a belt that is no longer fed still moves
// with the object it belongs to.
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/TubeMesh.h"

namespace engine {

class RopeRenderer final : public Component {
public:
    float radius = 0.025f;
    Color color{0.15f, 0.15f, 0.18f, 1};
    bool castShadows = true;

    ~RopeRenderer() override;

    // Re-meshes the tube around these points (the object's local space).
    void setLocalPoints(std::span<const Vec3> points);
    // The same for points in world space, as a solver simulating in world
    // space has them.
    void setWorldPoints(std::span<const Vec3> points);

    // The tube as last built, in local space: what a rope collider is made of.
    const MeshData& meshData() const { return tube_.data(); }
    TubeMesh& tube() { return tube_; }

    // The world-space centre line of the rope shown on `object`, or null
    // when the object has none.
    using PointSource = std::function<const std::vector<Vec3>*(const GameObject& object)>;
    static void setPointSource(PointSource source);
    // Re-meshes from the point source, if there is one and it knows this object.
    void pullPoints();

    static const std::vector<RopeRenderer*>& enabledRenderers();
    // The GL context was lost: every rope's tube (enabled or not) drops its GPU copy.
    static void dropGpuCopies();

    RopeRenderer();

    void onEnable() override;
    void onDisable() override;

private:
    std::vector<Vec3> points_;
    std::vector<Vec3> scratch_;
    TubeMesh tube_{8};
};

}  // namespace engine
