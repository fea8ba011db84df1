/*
 * Registers the mesh kind names and the two drawable components, tying each key in a file to a
 * data member through a member pointer.
 */
#include "engine/render/RenderComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/EnumRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RopeRenderer.h"

namespace engine {

// The quoted names are the file format: a C++ member can be renamed freely, but changing its
// string breaks the files that use it.
void registerRenderComponents() {
    EnumRegistry::add<MeshKind>("MeshKind", {{"Box", MeshKind::Box},
                                             {"Sphere", MeshKind::Sphere},
                                             {"Capsule", MeshKind::Capsule},
                                             {"Cylinder", MeshKind::Cylinder},
                                             {"Plane", MeshKind::Plane}});
    ComponentRegistry::add<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("color", &MeshRenderer::color)
        .field("castShadows", &MeshRenderer::castShadows);
    // A rope's points are not a field; they are fed at run time.
    ComponentRegistry::add<RopeRenderer>("RopeRenderer")
        .field("radius", &RopeRenderer::radius)
        .field("color", &RopeRenderer::color)
        .field("castShadows", &RopeRenderer::castShadows);
}

}  // namespace engine
