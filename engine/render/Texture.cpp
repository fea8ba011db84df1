/*
 * Owns one GL texture name, created by the first update and handed on by moves, so a single object
 * deletes it. An update leaves the texture bound on the active unit and the unpack alignment at 1.
 */
#include "engine/render/Texture.h"

#include <utility>

#include "engine/render/Image.h"

namespace engine {

Texture::Texture(glm::ivec2 size, const void* rgba) { update(size, rgba); }

Texture::Texture(const Image& image) : Texture({image.width(), image.height()}, image.data()) {}

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

// The source is left with id 0 and size (0, 0), so its destructor deletes nothing and a later
// update makes a new texture.
Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)), size_(std::exchange(other.size_, {0, 0})) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteTextures(1, &id_);
        id_ = std::exchange(other.id_, 0);
        size_ = std::exchange(other.size_, {0, 0});
    }
    return *this;
}

void Texture::update(glm::ivec2 size, const void* rgba) {
    if (!id_) {
        glGenTextures(1, &id_);
        glBindTexture(GL_TEXTURE_2D, id_);
        // Only level 0 is uploaded; GL's default minifying filter expects mipmaps and would leave
        // the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, id_);
    }
    // Label widths are arbitrary: rows are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (size == size_) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        size_ = size;
    }
}

}  // namespace engine
