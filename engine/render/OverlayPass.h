#pragma once
// The 2D pass drawn over the 3D scene: quads queued during the frame are
// drawn in submission order (later on top), then the queue empties. Runs of
// quads with the same texture (or none) go out in one draw call.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/GL.h"
#include "engine/render/OverlayQuad.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class OverlayPass {
public:
    OverlayPass();
    ~OverlayPass();
    OverlayPass(const OverlayPass&) = delete;
    OverlayPass& operator=(const OverlayPass&) = delete;

    void add(const OverlayQuad& quad);
    size_t queued() const { return quads_.size(); }

    // Draws the queue over the bound target, the canvas stretched over the
    // current viewport, and empties it.
    void flush(glm::vec2 canvasSize);

private:
    struct OverlayVertex {
        glm::vec2 position;
        glm::vec2 texCoord;
        glm::vec2 local;  // from the quad's centre, unrotated
        glm::vec3 shape;  // half width, half height, corner radius
        glm::u8vec4 color;
    };
    void buildVertices(float fringe);
    void reserveIndices(size_t quadCount);

    // Plain rectangles and textured ones, each with its two uniforms.
    struct Program {
        Program(std::string_view name, std::string_view fragment);
        ShaderProgram shader;
        GLint canvasSize;
        GLint screenPixelsPerCanvasPixel;
    };
    Program solid_;
    Program textured_;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    size_t vertexCapacity_ = 0;  // vertices
    size_t indexQuadCapacity_ = 0;
    std::vector<OverlayQuad> quads_;
    std::vector<OverlayVertex> vertices_;
};

}  // namespace engine
