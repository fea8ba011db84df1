#pragma once
// The shapes the game's levels are built from, centred on the origin. Round
// shapes stand along Y, as the physics colliders do; a capsule's height
// includes its two caps.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/MeshData.h"

namespace engine {

class Primitives {
public:
    static MeshData box(glm::vec3 size);
    static MeshData sphere(float radius, int segments = 24, int rings = 16);
    static MeshData capsule(float radius, float height, int segments = 24, int capRings = 8);
    static MeshData cylinder(float radius, float height, int segments = 24);
    // Lies in XZ, facing +Y; a grid of cells of at most 4 units.
    static MeshData plane(glm::vec2 size);
};

}  // namespace engine
