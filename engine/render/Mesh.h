#pragma once
// Triangles on the GPU: one vertex array with its vertex and index buffers.
// A dynamic mesh (a rope tube) overwrites its buffers in place each frame and
// only reallocates when it outgrows them.
#include <glm/vec3.hpp>

#include "engine/render/GL.h"
#include "engine/render/MeshData.h"

namespace engine {

class Mesh {
public:
    enum class Usage { Static, Dynamic };

    explicit Mesh(const MeshData& data, Usage usage = Usage::Static);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void update(const MeshData& data);
    // Overwrites the vertices only: for a mesh whose triangles keep their
    // topology from frame to frame (a rope tube with a fixed point count).
    void updateVertices(const MeshData& data);
    void draw() const;

    int indexCount() const { return indexCount_; }
    const Bounds& bounds() const { return bounds_; }

private:
    void computeBounds(const MeshData& data);

    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLsizeiptr vertexCapacity_ = 0;  // bytes
    GLsizeiptr indexCapacity_ = 0;
    int indexCount_ = 0;
    Usage usage_;
    Bounds bounds_;
};

}  // namespace engine
