#pragma once
// Triangles on the CPU side: what a mesh is built from, what a convex
// collider can be made from, and what is uploaded to the GPU.
#include <cstdint>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // counter-clockwise triangles seen from outside
};

// An axis-aligned box (all zero for no vertices).
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    // One of the eight corners: bit 0 of `i` picks max.x, bit 1 max.y, bit 2 max.z.
    glm::vec3 corner(int i) const {
        return {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    }

    static Bounds of(const MeshData& data) {
        Bounds b;
        if (data.vertices.empty()) return b;
        b.min = b.max = data.vertices.front().position;
        for (const Vertex& v : data.vertices) {
            b.min = glm::min(b.min, v.position);
            b.max = glm::max(b.max, v.position);
        }
        return b;
    }
};

}  // namespace engine
