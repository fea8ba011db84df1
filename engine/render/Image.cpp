#include "engine/render/Image.h"

#include <algorithm>
#include <cassert>
#include <cstring>

// Private copies of stb: other libraries may carry their own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"

namespace engine {

Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0) {
    assert(width >= 0 && height >= 0);
}

glm::u8vec4 Image::pixel(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::flipRows() {
    const size_t stride = static_cast<size_t>(width_) * 4;
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels_.begin() + top * stride, pixels_.begin() + (top + 1) * stride,
                         pixels_.begin() + bottom * stride);
    }
}

bool Image::writePng(const std::string& path) const {
    if (empty() || !stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        Log::error("[render] cannot write PNG " + path);
        return false;
    }
    return true;
}

Image Image::readFile(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        // stb gives no reason for some failures (an allocation that failed).
        const char* reason = stbi_failure_reason();
        Log::error("[render] cannot read image " + path + ": " + (reason ? reason : "no reason given"));
        return {};
    }
    Image image(width, height);
    std::memcpy(image.data(), pixels, static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace engine
