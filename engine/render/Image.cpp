#include "engine/render/Image.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

// Private copies of stb: other libraries may carry their own. Only the PNG
// decoder is built: every picture the game reads is a PNG, and each other
// decoder is more code reading files that should not be there.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0) {
    assert(width >= 0 && height >= 0);
}

// In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Only an assert checks
// the range.
glm::u8vec4 Image::pixel(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Swaps rows in place from both ends inward; the middle row of an odd height stays put.
void Image::flipRows() {
    const size_t stride = static_cast<size_t>(width_) * 4;
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels_.begin() + top * stride, pixels_.begin() + (top + 1) * stride,
                         pixels_.begin() + bottom * stride);
    }
}

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

uint32_t bigEndian32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// The chunks of a PNG as the decoder should see them, up to IEND; nothing
// when one runs past the end of the file (stb would first ask for the memory
// it claims: 2 GB for a file of 300 bytes). Empty IDAT chunks are left out:
// they hold no image data, and stb copies from a null buffer for one.
std::optional<std::string> checkedChunks(const std::string& file) {
    std::string kept(file, 0, kPngSignature.size());
    for (size_t at = kPngSignature.size(); at < file.size();) {
        if (file.size() - at < 12) return std::nullopt;
        const uint32_t length = bigEndian32(file, at);
        if (length > file.size() - at - 12) return std::nullopt;
        const std::string_view type(file.data() + at + 4, 4);
        if (length != 0 || type != "IDAT") kept.append(file, at, 12 + size_t(length));
        if (type == "IEND") break;
        at += 12 + size_t(length);
    }
    return kept;
}

}  // namespace

bool Image::writePng(const std::string& path, std::string& error) const {
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
    };
    if (empty() || !stbi_write_png_to_func(append, &png, width_, height_, 4, pixels_.data(), width_ * 4)) {
        error = path + ": cannot be written (no picture to encode)";
        return false;
    }
    // A full disk shows in the write, or only in the close.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = engine::format("{0}: cannot be written ({1})", path, std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    int reason = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    if (written) reason = errno;
    error = engine::format("{0}: cannot be written ({1})", path, std::strerror(reason));
    return false;
}

Image Image::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    if (in) read << in.rdbuf();
    const std::string bytes = read.str();
    if (!in || bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        Log::error("[render] cannot read image " + path);
        return {};
    }
    if (!bytes.starts_with(kPngSignature)) {
        Log::error("[render] cannot read image " + path + ": not a PNG file");
        return {};
    }
    const std::optional<std::string> png = checkedChunks(bytes);
    if (!png) {
        Log::error("[render] cannot read image " + path + ": a chunk runs past the end of the file");
        return {};
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png->data()), int(png->size()), &width,
                                            &height, &channels, 4);
    if (!pixels) {
        // stb gives no reason for some failures (an allocation that failed).
        const char* reason = stbi_failure_reason();
        Log::error("[render] cannot read image " + path + ": " + (reason ? reason : "no reason given"));
        return {};
    }
    Image image(width, height);
    std::copy_n(pixels, static_cast<size_t>(width) * height * 4, image.data());
    stbi_image_free(pixels);
    return image;
}

}  // namespace engine
