#pragma once
// Triangles on the CPU side: what a mesh is built from, what a convex
// collider can be made from, and what is uploaded to the GPU.
#include <cstdint>
#include <vector>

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

}  // namespace engine
