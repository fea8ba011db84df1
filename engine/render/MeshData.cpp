/*
 * Joins meshes by shifting the appended indices past the existing vertices: after 4 vertices, an
 * incoming index 2 becomes 6.
 */
#include "engine/render/MeshData.h"

namespace engine {

void MeshData::append(const MeshData& other) {
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t index : other.indices) indices.push_back(base + index);
}

}  // namespace engine
