#pragma once
// Shows a primitive mesh on its object, lit, in a material colour. The
// public fields are what scenes and templates set. Renderers share their
// authored colour; material() gives this renderer a copy of its own, so a
// tween can change one buckle's colour and leave the others alone.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshShape.h"

namespace engine {

class MeshRenderer final : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1.0f};          // read per kind, see MeshShape
    Color color{1, 1, 1, 1};  // the shared colour, until material() is taken
    bool castShadows = true;

    MeshShape shape() const { return {mesh, size}; }

    ~MeshRenderer() override;

    // This renderer's own material, made on the first call from `color`;
    // from then on it alone decides the colour drawn.
    Handle<Material> material();
    Color drawnColor() const { return ownMaterial_ ? ownMaterial_->color() : color; }

    // The triangles shown, in the object's local space (the source of a
    // convex mesh collider). Built on demand; needs no GL context.
    const MeshData& meshData();
    // The box around meshData(), in the object's local space.
    const Bounds& localBounds();

    // Every renderer that is enabled on an active object, in enabling order.
    static const std::vector<MeshRenderer*>& enabledRenderers();

    void onEnable() override;
    void onDisable() override;

private:
    std::unique_ptr<Material> ownMaterial_;
    MeshShape builtShape_;
    MeshData meshData_;
    Bounds bounds_;
    bool built_ = false;
};

}  // namespace engine
