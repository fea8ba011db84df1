#pragma once
// The framebuffer a frame is drawn into: multisampled colour and
// depth-stencil renderbuffers, resolved into a plain colour texture before anything reads
// the frame (read-back, screenshot, presentation). Owning it keeps the gamma
// policy ours: it holds sRGB-encoded RGBA8 written by our shaders, whatever
// the window's default framebuffer claims to be.
#include <glm/vec2.hpp>

#include "engine/render/GL.h"
#include "engine/render/Image.h"

namespace engine {

class RenderTarget {
public:
    // samples is clamped to what the driver offers (llvmpipe: 4); 1 = no MSAA.
    explicit RenderTarget(glm::ivec2 size, int samples = 4);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    glm::ivec2 size() const { return size_; }
    void resize(glm::ivec2 size);

    // Binds the drawing framebuffer and sets the viewport to all of it.
    void bind() const;
    // Averages the samples into the resolved texture.
    void resolve();
    // Resolves and reads the frame back, rows from the top.
    Image readPixels();
    // Resolves and copies the frame to the window's framebuffer, scaled to fit.
    void present(glm::ivec2 windowPixels);

private:
    void create();
    void destroy();

    glm::ivec2 size_;
    int samples_;
    GLuint drawFramebuffer_ = 0;
    GLuint drawColor_ = 0;
    GLuint drawDepth_ = 0;
    GLuint resolveFramebuffer_ = 0;
    GLuint resolvedColor_ = 0;
};

}  // namespace engine
