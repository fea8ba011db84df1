/*
 * Collects quads during the frame and turns them into triangles in flush(). add() drops quads that
 * could not show, buildVertices() computes positions, texture coordinates and shape data on the
 * CPU, and reserveIndices() keeps a reusable index pattern large enough. flush() then walks the
 * queue in order and draws it run by run, switching between the solid and textured programs.
 * Textures are read only at that point, so they must outlive the queued quads.
 */
#include "engine/render/OverlayPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <glm/common.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Clamps before scaling, so 0.2 becomes 51 and 1.2 becomes 255 instead of wrapping round.
glm::u8vec4 toBytes(glm::vec4 color) { return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

OverlayPass::Program::Program(std::string_view name, std::string_view fragment)
    : shader(name, ShaderSources::overlayVertex, fragment),
      canvasSize(shader.uniform("uCanvasSize")),
      screenPixelsPerCanvasPixel(shader.uniform("uScreenPixelsPerCanvasPixel")) {}

// The vertex array records the attribute layout and the index buffer binding, so flush() needs to
// bind only it and the vertex buffer. It is unbound at the end so that later index buffer binds
// elsewhere do not change it.
OverlayPass::OverlayPass()
    : solid_("overlay solid", ShaderSources::overlaySolidFragment),
      textured_("overlay textured", ShaderSources::overlayTexturedFragment) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto attribute = [](GLuint index, GLint count, GLenum type, GLboolean normalized, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, type, normalized, sizeof(OverlayVertex), reinterpret_cast<void*>(offset));
    };
    attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(OverlayVertex, position));
    attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(OverlayVertex, texCoord));
    attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(OverlayVertex, local));
    attribute(3, 3, GL_FLOAT, GL_FALSE, offsetof(OverlayVertex, shape));
    attribute(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(OverlayVertex, color));
    glBindVertexArray(0);
}

OverlayPass::~OverlayPass() {
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void OverlayPass::add(const OverlayQuad& quad) {
    // Dropping empty sizes here also keeps the division by quad.size in buildVertices() away from
    // zero.
    if (quad.size.x <= 0.0f || quad.size.y <= 0.0f || quad.color.a <= 0.0f) return;
    quads_.push_back(quad);
}

void OverlayPass::buildVertices(float fringe) {
    vertices_.clear();
    for (const OverlayQuad& quad : quads_) {
        const glm::vec2 half = quad.size * 0.5f;
        // The radius cannot pass half the shorter side: a 100 by 40 quad asking for 30 gets 20.
        const float radius = std::clamp(quad.cornerRadius, 0.0f, std::min(half.x, half.y));
        const glm::vec3 shape(half, radius);
        const glm::vec2 center = quad.position + quad.size * quad.pivot;  // rotation centre
        const glm::vec2 fromPivot = half - quad.size * quad.pivot;        // quad centre relative to it
        const float c = std::cos(quad.rotation), s = std::sin(quad.rotation);
        const glm::u8vec4 color = toBytes(quad.color);
        // The geometry reaches one fringe beyond the edges, so the
        // antialiased border is not cut off by the rasteriser.
        const glm::vec2 grown = half + fringe;
        // Texture coordinates run on past the quad's edge at the same rate, so the fringe does not
        // squeeze the picture. For 100 pixels across 0 to 1 the rate is 0.01, and a fringe of 1
        // starts at -0.01.
        const glm::vec2 uvPerPixel = glm::vec2(quad.uv.z - quad.uv.x, quad.uv.w - quad.uv.y) / quad.size;
        const glm::vec2 uvCenter = glm::vec2(quad.uv.x, quad.uv.y) + uvPerPixel * half;
        for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            const glm::vec2 local = corner * grown;
            // Rotation turns about the pivot. With position (10, 20), size (100, 40), pivot (0,
            // 0), no rotation and a fringe of 1, the first corner has local (-51, -21), p (-1, -1)
            // and ends at (9, 19).
            const glm::vec2 p = fromPivot + local;
            const glm::vec2 rotated(p.x * c - p.y * s, p.x * s + p.y * c);
            vertices_.push_back({center + rotated, uvCenter + uvPerPixel * local, local, shape, color});
        }
    }
}

// Fills whichever index buffer the bound vertex array holds, so flush() must bind its own first.
// The pattern depends only on the quad number, so it is rewritten only on growth, at least
// doubling: from 10, a need for 12 gives 20.
void OverlayPass::reserveIndices(size_t quadCount) {
    if (quadCount <= indexQuadCapacity_) return;
    indexQuadCapacity_ = std::max<size_t>(quadCount, indexQuadCapacity_ * 2);
    std::vector<uint32_t> indices;
    indices.reserve(indexQuadCapacity_ * 6);
    for (uint32_t q = 0; q < indexQuadCapacity_; ++q) {
        const uint32_t b = q * 4;
        // Two triangles share the diagonal from corner 0 to corner 2; quad 1 gets 4, 6, 5, 4, 7,
        // 6.
        indices.insert(indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
}

void OverlayPass::flush(glm::vec2 canvasSize) {
    if (quads_.empty()) return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The scale comes from the width alone. A 640 viewport over a 1280 canvas gives 0.5 and a
    // fringe of 2 canvas pixels; at scale 2 the fringe stays at 1.
    const float screenPerCanvas = float(std::max(1, viewport[2])) / canvasSize.x;
    // One screen pixel of fringe, measured in canvas pixels.
    buildVertices(std::max(1.0f, 1.0f / screenPerCanvas));

    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (vertices_.size() > vertexCapacity_) {
        vertexCapacity_ = std::max(vertices_.size(), vertexCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, vertexCapacity_ * sizeof(OverlayVertex), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertices_.size() * sizeof(OverlayVertex), vertices_.data());
    reserveIndices(quads_.size());

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so that drawing over an opaque target keeps it opaque: 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to their program, so both are set up before the runs start switching between
    // them.
    for (const Program* program : {&solid_, &textured_}) {
        program->shader.use();
        glUniform2f(program->canvasSize, canvasSize.x, canvasSize.y);
        glUniform1f(program->screenPixelsPerCanvasPixel, screenPerCanvas);
    }
    glActiveTexture(GL_TEXTURE0);

    size_t runStart = 0;
    // Runs one step past the end to close the last run; the size test comes first so quads_[i] is
    // not read there. Textures A, A, none, A give three draws, since merging the separated A runs
    // would break the order.
    for (size_t i = 1; i <= quads_.size(); ++i) {
        if (i < quads_.size() && quads_[i].texture == quads_[runStart].texture) continue;
        const Texture* texture = quads_[runStart].texture;
        if (texture) {
            textured_.shader.use();
            glBindTexture(GL_TEXTURE_2D, texture->id());
        } else {
            solid_.shader.use();
        }
        // The offset is in bytes: a run starting at quad 2 skips 12 indices, or 48 bytes.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((i - runStart) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(runStart * 6 * sizeof(uint32_t)));
        runStart = i;
    }
    // Depth testing and culling are left off for whatever draws next.
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    quads_.clear();
}

}  // namespace engine
