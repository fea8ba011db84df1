/*
 * Owns two framebuffers of equal size: one to draw into, possibly multisampled, and one backed by
 * a plain texture that receives the resolved colour. A frame goes through bind, drawing, then
 * readPixels or present, both of which resolve first. Construction and resizing share create,
 * resizing and destruction share destroy, and all of them need the GL context to be current.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"

namespace engine {

RenderTarget::RenderTarget(glm::ivec2 size, int samples) : size_(size) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The inner max keeps the range valid for std::clamp even if the driver reports 0. Asking for
    // 8 where 4 is the limit gives 4.
    samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    create();
}

RenderTarget::~RenderTarget() { destroy(); }

void RenderTarget::resize(glm::ivec2 size) {
    // An unchanged size keeps the storage and the picture in it; any other size loses the picture.
    if (size == size_) return;
    destroy();
    size_ = size;
    create();
}

// Reads size_ and samples_, so both must be set first. Ends with the window's framebuffer bound,
// so bind() must follow before drawing.
void RenderTarget::create() {
    assert(size_.x > 0 && size_.y > 0);
    // In GL a request for one sample still means multisampled storage; 0 asks for plain storage.
    // Colour and depth must use the same count or the framebuffer is incomplete.
    const GLsizei storageSamples = samples_ > 1 ? samples_ : 0;
    glGenRenderbuffers(1, &drawColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, drawColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, storageSamples, GL_RGBA8, size_.x, size_.y);
    glGenRenderbuffers(1, &drawDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, drawDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, storageSamples, GL_DEPTH24_STENCIL8, size_.x, size_.y);
    glGenFramebuffers(1, &drawFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, drawDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("[render] multisampled framebuffer incomplete");
    }

    glGenTextures(1, &resolvedColor_);
    glBindTexture(GL_TEXTURE_2D, resolvedColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_.x, size_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &resolveFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedColor_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("[render] resolve framebuffer incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::destroy() {
    glDeleteFramebuffers(1, &drawFramebuffer_);
    glDeleteFramebuffers(1, &resolveFramebuffer_);
    glDeleteRenderbuffers(1, &drawColor_);
    glDeleteRenderbuffers(1, &drawDepth_);
    glDeleteTextures(1, &resolvedColor_);
    // GL ignores the name 0 when deleting, so running destroy again does nothing.
    drawFramebuffer_ = resolveFramebuffer_ = drawColor_ = drawDepth_ = resolvedColor_ = 0;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, size_.x, size_.y);
}

// Leaves the read and draw bindings changed, so call bind() before drawing more.
void RenderTarget::resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    // Resolving multisamples requires source and destination of the same size, so scaling has to
    // wait for present.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

Image RenderTarget::readPixels() {
    resolve();
    Image image(size_.x, size_.y);
    // glReadPixels cannot read a multisampled framebuffer, hence the resolved one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    // GL returns the bottom row first.
    image.flipRows();
    return image;
}

void RenderTarget::present(glm::ivec2 windowPixels) {
    resolve();
    // Keep the aspect: a window of another shape gets bars, not a squashed frame.
    const float scale = std::min(float(windowPixels.x) / size_.x, float(windowPixels.y) / size_.y);
    // A 1280 x 720 frame in a 1000 x 1000 window has scale 0.78125, is shown at 1000 x 562 and
    // starts at (0, 219).
    const glm::ivec2 shown(size_.x * scale, size_.y * scale);
    const glm::ivec2 origin = (windowPixels - shown) / 2;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowPixels.x, windowPixels.y);
    glClearColor(0, 0, 0, 1);
    // Paints the bars, which the blit below does not cover.
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, size_.x, size_.y, origin.x, origin.y, origin.x + shown.x, origin.y + shown.y,
                      GL_COLOR_BUFFER_BIT, shown == size_ ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
