#pragma once
// Which primitive a MeshRenderer shows, and its size, as scenes and
// templates write it. `size` reads per kind: box: the edge lengths; sphere:
// x is the diameter; capsule and cylinder: x is the diameter, y the height
// (a capsule's caps included); plane: x by z.
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/render/MeshData.h"

namespace engine {

enum class MeshKind : uint8_t { Box, Sphere, Capsule, Cylinder, Plane };

struct MeshShape {
    MeshKind kind = MeshKind::Box;
    Vec3 size{1.0f};

    MeshData build() const;
    friend bool operator==(const MeshShape&, const MeshShape&) = default;
};

struct MeshShapeHash {
    size_t operator()(const MeshShape& shape) const;
};

}  // namespace engine
