#pragma once
// An RGBA8 2D texture with linear filtering, clamped at the edges (labels,
// icons, panel art). Colours are sRGB as authored; the overlay blends in that
// space, so nothing converts them.
#include <glm/vec2.hpp>

#include "engine/render/GL.h"

namespace engine {

class Image;

class Texture {
public:
    Texture() = default;
    // rgba: size.x * size.y * 4 bytes, rows from the top.
    Texture(glm::ivec2 size, const void* rgba);
    explicit Texture(const Image& image);
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces the pixels; same size reuses the storage.
    void update(glm::ivec2 size, const void* rgba);

    GLuint id() const { return id_; }
    glm::ivec2 size() const { return size_; }
    bool valid() const { return id_ != 0; }

private:
    GLuint id_ = 0;
    glm::ivec2 size_{0, 0};
};

}  // namespace engine
