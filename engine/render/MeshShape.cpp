/*
 * Builds the triangles for a shape and hashes shapes for use as keys.
 */
#include "engine/render/MeshShape.h"

#include "engine/render/Primitives.h"

namespace engine {

MeshData MeshShape::build() const {
    switch (kind) {
        case MeshKind::Box: return Primitives::box(size);
        // Diameters are halved into radii: a size.x of 3 gives radius 1.5.
        case MeshKind::Sphere: return Primitives::sphere(size.x * 0.5f);
        case MeshKind::Capsule: return Primitives::capsule(size.x * 0.5f, size.y);
        case MeshKind::Cylinder: return Primitives::cylinder(size.x * 0.5f, size.y);
        case MeshKind::Plane: return Primitives::plane({size.x, size.z});
    }
    return {};
}

// Mixes the fields equality compares, so equal shapes hash alike; y and z count even for a sphere.
size_t MeshShapeHash::operator()(const MeshShape& shape) const {
    size_t h = std::hash<int>()(static_cast<int>(shape.kind));
    for (int axis = 0; axis < 3; ++axis) h = h * 31 + std::hash<float>()(shape.size[axis]);
    return h;
}

}  // namespace engine
