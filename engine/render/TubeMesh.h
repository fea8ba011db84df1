#pragma once
// A tube around a polyline: how a rope is drawn. Rings of vertices stand at
// every point, turned along the line with parallel-transported frames so the
// tube never twists; both ends are closed with flat caps. Re-meshed whenever
// the points move; while the point count stays the same only the vertex
// buffer is overwritten.
#include <memory>
#include <span>

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"

namespace engine {

class TubeMesh {
public:
    explicit TubeMesh(int sides = 8);

    // Fewer than two points give an empty mesh.
    void update(std::span<const glm::vec3> points, float radius);

    // The triangles as last built (the source of a rope's convex collider).
    const MeshData& data() const { return data_; }
    // The GPU copy, made and uploaded on the first use after each update
    // (so a tube needs no GL context until it is drawn).
    const Mesh& mesh();
    // The GL context was lost: the GPU copy goes, made again at the next use.
    void dropMesh() { mesh_.reset(); }

private:
    void buildIndices(size_t pointCount);

    int sides_;
    size_t pointCount_ = 0;
    MeshData data_;
    std::unique_ptr<Mesh> mesh_;
    bool topologyChanged_ = false;
    bool verticesChanged_ = false;
};

}  // namespace engine
