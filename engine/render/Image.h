#pragma once
// An RGBA8 picture in memory, rows from the top, as read back from a frame
// (sRGB-encoded, like everything our framebuffers hold).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // x from the left, y from the top.
    glm::u8vec4 pixel(int x, int y) const;
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }

    // Reverses the row order: GL reads frames bottom row first.
    void flipRows();

    // Writes a PNG; false on failure (the file may then be cut short), with
    // `error` naming the file and why.
    bool writePng(const std::string& path, std::string& error) const;
    // Reads a PNG file as RGBA; an empty image (logged) on failure, and for
    // anything that is not a PNG.
    static Image readFile(const std::string& path);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
