/*
 * Draws a fixed scene through ScenePass into an offscreen target and checks the pixels read back
 * for sky, surfaces, shadow and blending. renderFrame() takes a scene to an Image: it binds a
 * RenderTarget, draws the scene's mesh list as its camera sees it and reads the result. Two
 * further tests follow a finished frame onwards, into a PNG file and back, and letterboxed into
 * the window.
 */
#include <filesystem>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScenePass.h"
#include "tests/engine/render/OffscreenGl.h"

namespace engine {
namespace {

using test::OffscreenGl;

constexpr glm::ivec2 sceneFrameSize{270, 480};

// A red box standing on a green ground under the default afternoon sun,
// seen from the front and above, the box in the middle of the frame.
struct BoxOnGround {
    Mesh ground{Primitives::plane({40, 40})};
    Mesh box{Primitives::box({2, 2, 2})};
    // The list holds the addresses of the two meshes above, so a scene is passed by reference; the
    // list of a copy would still point into the original. The box is 2 high and raised by 1, so it
    // stands on y = 0.
    std::vector<MeshDraw> draws{
        {&ground, glm::mat4(1.0f), {0.45f, 0.75f, 0.35f, 1.0f}, true},
        {&box, glm::translate(glm::mat4(1.0f), {0, 1, 0}), {0.9f, 0.1f, 0.1f, 1.0f}, true},
    };
    CameraMatrices camera() const {
        CameraMatrices c;
        c.position = {0, 3, 9};
        // The target (0, 1, 0) is the box's centre, which puts the box on the middle pixel.
        c.view = glm::lookAt(c.position, glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
        // The cast comes before the division: 270 / 480 in integers would be 0 instead of 0.5625.
        c.projection = glm::perspective(glm::radians(50.0f), float(sceneFrameSize.x) / sceneFrameSize.y, 0.1f, 200.0f);
        return c;
    }
};

// Makes a new target and pass for each call, so nothing carries over between two frames that a
// test compares. The target is bound first because the pass is not told where to draw.
Image renderFrame(const BoxOnGround& scene, const SceneLighting& lighting) {
    RenderTarget target(sceneFrameSize);
    ScenePass pass;
    target.bind();
    pass.draw(scene.camera(), scene.draws, lighting);
    return target.readPixels();
}

class ScenePassTest : public OffscreenGl {};

TEST_F(ScenePassTest, SkyAtTopRedBoxInTheMiddleGroundBelow) {
    BoxOnGround scene;
    const Image frame = renderFrame(scene, SceneLighting{});
    ASSERT_EQ(frame.width(), sceneFrameSize.x);
    ASSERT_EQ(frame.height(), sceneFrameSize.y);

    const glm::u8vec4 sky = frame.pixel(sceneFrameSize.x / 2, 10);
    EXPECT_GT(sky.b, 200);
    // Blue has to lead red by more than 40, which a white or grey sky would not do.
    EXPECT_GT(sky.b, sky.r + 40);

    const glm::u8vec4 box = frame.pixel(sceneFrameSize.x / 2, sceneFrameSize.y / 2);
    EXPECT_GT(box.r, 150);
    EXPECT_LT(box.g, 80);
    EXPECT_LT(box.b, 80);

    const glm::u8vec4 ground = frame.pixel(sceneFrameSize.x / 2, sceneFrameSize.y - 10);
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.g, ground.b);
    for (const glm::u8vec4 p : {sky, box, ground}) EXPECT_EQ(p.a, 255);
}

TEST_F(ScenePassTest, BoxCastsItsShadowOnTheGroundOnlyWhenShadowsAreOn) {
    BoxOnGround scene;
    // Sunlight travelling to -X: the shadow lies on the ground left of the box.
    SceneLighting lighting;
    // The light falls 1 for each 0.8 it travels to -X. From the box's top, 2 above the ground, the
    // shadow reaches 1.6 beyond the side at x = -1, to x = -2.6.
    lighting.sunDirection = glm::normalize(glm::vec3(-0.8f, -1.0f, 0.0f));
    const Image withShadow = renderFrame(scene, lighting);
    lighting.shadows = false;
    const Image without = renderFrame(scene, lighting);

    const CameraMatrices camera = scene.camera();
    // Takes a world point to its pixel: clip space, division by w, then -1 to 1 stretched over the
    // frame, with y turned round because rows count downwards. The box's centre has ndc (0, 0) and
    // gives pixel (135, 240).
    const auto pixelOf = [&](glm::vec3 world) {
        const glm::vec4 clip = camera.projection * camera.view * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc.x * 0.5f + 0.5f) * sceneFrameSize.x, (0.5f - ndc.y * 0.5f) * sceneFrameSize.y);
    };
    const auto brightness = [](glm::u8vec4 p) { return int(p.r) + p.g + p.b; };
    // x = -1.8 is halfway between the box's side at -1 and the shadow's end at -2.6, well clear of
    // both edges.
    const glm::ivec2 shaded = pixelOf({-1.8f, 0.0f, 0.5f});
    // The ground casts too, but lies on itself: it must not darken.
    const glm::ivec2 open = pixelOf({1.8f, 0.0f, 0.5f});
    // Brightness is a sum of three channels, 0 to 765, and the shadow has to take off more than 60
    // of it.
    EXPECT_LT(brightness(withShadow.pixel(shaded.x, shaded.y)) + 60, brightness(without.pixel(shaded.x, shaded.y)));
    EXPECT_NEAR(brightness(withShadow.pixel(open.x, open.y)), brightness(without.pixel(open.x, open.y)), 6);
}

TEST_F(ScenePassTest, SeeThroughMeshBlendsWithWhatIsBehindIt) {
    BoxOnGround scene;
    // At z = 2.5 the pane stands between the camera at z = 9 and the box's front face at z = 1. It
    // has to live until the frame is drawn, as the list keeps only its address.
    Mesh pane(Primitives::box({3, 3, 0.1f}));
    scene.draws.push_back({&pane, glm::translate(glm::mat4(1.0f), {0, 1, 2.5f}), {0.1f, 0.2f, 1.0f, 0.5f}, true});
    const Image frame = renderFrame(scene, SceneLighting{});
    const glm::u8vec4 center = frame.pixel(sceneFrameSize.x / 2, sceneFrameSize.y / 2);
    // Red from the box behind and blue from the pane both show.
    EXPECT_GT(center.r, 90);
    // The first test holds the bare box's blue under 80 at this same pixel, so a value above 90
    // has to come from the pane.
    EXPECT_GT(center.b, 90);
}

TEST_F(ScenePassTest, ScreenshotIsAPngOfTheFrameSize) {
    BoxOnGround scene;
    const Image frame = renderFrame(scene, SceneLighting{});
    const auto path = std::filesystem::path(::testing::TempDir()) / "scene_pass_frame.png";
    std::string error;
    ASSERT_TRUE(frame.writePng(path.string(), error)) << error;
    const Image loaded = Image::readFile(path.string());
    ASSERT_EQ(loaded.width(), sceneFrameSize.x);
    ASSERT_EQ(loaded.height(), sceneFrameSize.y);
    // Takes (5, 5), (135, 240) and (265, 475). PNG loses nothing, so the pixels must match
    // exactly, and rows stored upside down would put ground where the sky was.
    for (const glm::ivec2 p : {glm::ivec2(5, 5), sceneFrameSize / 2, sceneFrameSize - 5}) {
        EXPECT_EQ(loaded.pixel(p.x, p.y), frame.pixel(p.x, p.y));
    }
    std::filesystem::remove(path);
}

TEST_F(ScenePassTest, PresentLetterboxesTheFrameIntoTheWindow) {
    // A frame half as wide as the window's buffer: bars left and right.
    const glm::ivec2 windowPixels = window().drawableSize();
    // At full height and half the width, the picture fills the middle half and each bar takes a
    // quarter: in a buffer 400 wide, the bars are 0 to 99 and 300 to 399. Column 2, read below, is
    // then in the left bar.
    RenderTarget target({windowPixels.x / 2, windowPixels.y});
    target.bind();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    target.present(windowPixels);
    // Framebuffer 0 is the window's own; the reads below must come from there and not from the
    // target. Both use the middle row, so GL's counting from the bottom makes no difference.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    uint8_t middle[4], edge[4];
    glReadPixels(windowPixels.x / 2, windowPixels.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
    glReadPixels(2, windowPixels.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, edge);
    EXPECT_EQ(glm::u8vec3(middle[0], middle[1], middle[2]), glm::u8vec3(255, 0, 0));
    EXPECT_EQ(glm::u8vec3(edge[0], edge[1], edge[2]), glm::u8vec3(0, 0, 0));
}

}  // namespace
}  // namespace engine
