/*
 * Tracks the enabled mesh renderers in a list held by the engine context, and builds each one's
 * triangles on the CPU when asked. The list holds plain pointers, so both disabling and
 * destruction take the renderer out.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

struct MeshRenderers {
    std::vector<MeshRenderer*> enabled;
};

std::vector<MeshRenderer*>& registry() { return context().part<MeshRenderers>().enabled; }

void unregister(MeshRenderer* renderer) {
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), renderer), all.end());
}

}  // namespace

MeshRenderer::~MeshRenderer() { unregister(this); }

Handle<Material> MeshRenderer::material() {
    if (!ownMaterial_) ownMaterial_ = std::make_unique<Material>(color);
    return ownMaterial_.get();
}

const MeshData& MeshRenderer::meshData() {
    // The public fields can change at any time, so the shape is compared on each call: a new size
    // rebuilds triangles and bounds together, while a new colour rebuilds nothing.
    if (!built_ || !(builtShape_ == shape())) {
        builtShape_ = shape();
        meshData_ = builtShape_.build();
        bounds_ = Bounds::of(meshData_);
        built_ = true;
    }
    return meshData_;
}

const Bounds& MeshRenderer::localBounds() {
    // Called for its side effect: it refreshes bounds_ if the shape has changed.
    meshData();
    return bounds_;
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return registry(); }

void MeshRenderer::onEnable() {
    auto& all = registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void MeshRenderer::onDisable() { unregister(this); }

}  // namespace engine
