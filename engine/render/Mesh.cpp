/*
 * Keeps a MeshData in OpenGL buffers and draws it as indexed triangles. The constructor records
 * the vertex layout in a vertex array, then fills both buffers through update(), the same path
 * later calls take. Uploads go through one helper that compares the byte count with a stored
 * capacity, and bounds_ is recomputed after them so that it follows the vertices. A GL context
 * must be current throughout, destruction included.
 */
#include "engine/render/Mesh.h"

#include <cstddef>

#include <glm/common.hpp>

namespace engine {
namespace {

// Writes into the bound buffer, growing it (with headroom for a growing
// rope) only when the data no longer fits.
void upload(GLenum target, GLsizeiptr bytes, const void* data, GLsizeiptr& capacity, GLenum usage) {
    if (bytes <= capacity) {
        glBufferSubData(target, 0, bytes, data);
        return;
    }
    // A dynamic buffer that needs 1000 bytes gets 1500, so a later upload of 1400 fits in place; a
    // static one gets exactly its size.
    capacity = usage == GL_DYNAMIC_DRAW ? bytes + bytes / 2 : bytes;
    glBufferData(target, capacity, nullptr, usage);
    glBufferSubData(target, 0, bytes, data);
}

}  // namespace

Mesh::Mesh(const MeshData& data, Usage usage) : usage_(usage) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(0);
    // The attribute remembers the buffer bound to GL_ARRAY_BUFFER at this call, so vertexBuffer_
    // has to be bound first.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    update(data);
}

Mesh::~Mesh() {
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void Mesh::update(const MeshData& data) {
    const GLenum usage = usage_ == Usage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    upload(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(Vertex), data.vertices.data(), vertexCapacity_, usage);
    // The element buffer binding belongs to the vertex array bound above.
    upload(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(), indexCapacity_, usage);
    // Draws use this count, not the capacity, so indices left over from a longer upload are never
    // drawn.
    indexCount_ = static_cast<int>(data.indices.size());
    computeBounds(data);
}

void Mesh::updateVertices(const MeshData& data) {
    // This binding is not vertex array state, so no vertex array is needed here. The old indices
    // stay in use and must still fit the new vertices.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    upload(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(Vertex), data.vertices.data(), vertexCapacity_,
           usage_ == Usage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    computeBounds(data);
}

void Mesh::computeBounds(const MeshData& data) { bounds_ = Bounds::of(data); }

void Mesh::draw() const {
    if (indexCount_ == 0) return;
    glBindVertexArray(vertexArray_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine
