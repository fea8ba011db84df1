/*
 * Draws overlay quads into a small off-screen target and compares single pixels of the result. The
 * fixture's draw() clears to black, queues the quads, flushes them and reads the image back, so
 * whatever a quad leaves uncovered stays black. Coordinates are canvas pixels counted from the top
 * left, for both quads and samples.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/OffscreenGl.h"

namespace engine {
namespace {

constexpr glm::ivec2 canvas{200, 200};

class OverlayPassTest : public test::OffscreenGl {
protected:
    // Draws the quads over a black frame and reads it back.
    Image draw(const std::vector<OverlayQuad>& quads) {
        RenderTarget target(canvas);
        target.bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const OverlayQuad& quad : quads) overlay.add(quad);
        overlay.flush(canvas);
        return target.readPixels();
    }
    OverlayPass overlay;
};

TEST_F(OverlayPassTest, RoundedRectFillsItsInsideButNotItsCorners) {
    // Covers x 20 to 180 and y 40 to 140. The top left corner's circle is centred on (50, 70), and
    // (22, 42) lies about 39.6 from it, beyond the radius of 30.
    OverlayQuad panel{.position = {20, 40}, .size = {160, 100}, .color = {1, 0.5f, 0, 1}, .cornerRadius = 30};
    const Image frame = draw({panel});
    EXPECT_EQ(frame.pixel(100, 90), glm::u8vec4(255, 128, 0, 255));
    EXPECT_EQ(frame.pixel(100, 42), glm::u8vec4(255, 128, 0, 255));  // top edge, away from the corners
    EXPECT_EQ(frame.pixel(22, 42), glm::u8vec4(0, 0, 0, 255));       // cut-off corner
    EXPECT_EQ(frame.pixel(10, 90), glm::u8vec4(0, 0, 0, 255));       // outside
    EXPECT_EQ(overlay.queued(), 0u);
}

TEST_F(OverlayPassTest, LaterQuadsDrawOverEarlierOnesAcrossTextures) {
    const uint8_t blue[4] = {0, 0, 255, 255};
    Texture texture({1, 1}, blue);
    const Image frame = draw({
        {.position = {0, 0}, .size = {120, 120}, .color = {1, 0, 0, 1}},
        {.position = {60, 60}, .size = {120, 120}, .texture = &texture},
        {.position = {100, 100}, .size = {20, 20}, .color = {0, 1, 0, 0.5f}},
    });
    EXPECT_EQ(frame.pixel(30, 30), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(frame.pixel(90, 90), glm::u8vec4(0, 0, 255, 255));
    // Here all three quads overlap. The opaque blue hides the red, then half-transparent green
    // leaves about half of each: 128 green and 127 blue.
    const glm::u8vec4 blended = frame.pixel(110, 110);
    EXPECT_NEAR(blended.g, 128, 2);
    EXPECT_NEAR(blended.b, 127, 2);
}

TEST_F(OverlayPassTest, TextureIsTintedAndRowsRunFromTheTop) {
    const uint8_t rows[8] = {255, 255, 255, 255, 0, 0, 0, 0};  // opaque top row, clear bottom row
    Texture texture({1, 2}, rows);
    const Image frame = draw({{.position = {0, 0}, .size = {200, 200}, .color = {0, 1, 1, 1}, .texture = &texture}});
    // White times the tint gives cyan in the upper half. Both samples lie far from the border
    // between the rows, where filtering could mix them.
    EXPECT_EQ(frame.pixel(100, 10), glm::u8vec4(0, 255, 255, 255));
    EXPECT_EQ(frame.pixel(100, 190), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(OverlayPassTest, RotationTurnsClockwiseAboutThePivot) {
    // A bar pointing right from the centre, turned a quarter: it points down.
    const Image frame = draw(
        {{.position = {100, 95}, .size = {80, 10}, .color = {1, 1, 1, 1}, .rotation = 1.5708f, .pivot = {0, 0.5f}}});
    // The pivot is the middle of the left edge, at (100, 100). After the turn the bar covers x 95
    // to 105 and y 100 to 180, so (100, 160) is inside, while (160, 100), covered before the turn,
    // is now empty.
    EXPECT_EQ(frame.pixel(100, 160), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(frame.pixel(160, 100), glm::u8vec4(0, 0, 0, 255));
}

}  // namespace
}  // namespace engine
