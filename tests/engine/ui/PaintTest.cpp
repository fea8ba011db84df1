/*
 * Renders small scenes off-screen and checks the pixels that come back, together with how often
 * label text is rasterised. The tests share one headless window, while each has its own renderer,
 * which is registered with the Runtime and attached to the UI before the widgets are made. A test
 * sets up widgets, calls frame() to run one step and read the image, then samples or counts
 * colours. Canvas units are halved on the way to pixels, and image rows count from the top, so a
 * negative canvas y lies further down the image.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/WidgetPainter.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace engine::ui::test {
namespace {

// Frames of 540x960 (half the reference resolution: canvas scale 0.5),
// rendered off-screen into the renderer's own target without MSAA.
class PaintTest : public UiTest {
protected:
    // Opened once for the suite; the renderers made by the single tests draw through its context.
    static void SetUpTestSuite() { window_ = std::make_unique<Window>(WindowSettings{.headless = true, .vsync = false}); }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        UiTest::SetUp();
        renderer = std::make_unique<Renderer>(*window_, glm::ivec2(540, 960), 1);
        // The Runtime gets a plain pointer while the fixture owns the renderer, so TearDown has to
        // remove it before the renderer is destroyed.
        Runtime::get().addSystem(renderer.get());
        ui.attachRenderer(*renderer);
    }
    void TearDown() override {
        ui.detachRenderer();
        Runtime::get().removeSystem(renderer.get());
        UiTest::TearDown();  // destroys the widgets while the context lives
        renderer.reset();
    }

    // The qualified name is needed: in this namespace plain Image is the widget component, while
    // engine::Image is the pixel buffer.
    engine::Image frame() {
        step();
        return renderer->readFrame();
    }

    // Compares red, green and blue and ignores alpha. The tolerance is inclusive: 231 still counts
    // as 255, 230 does not.
    static bool near(glm::u8vec4 pixel, glm::u8vec4 expected, int tolerance = 24) {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(int(pixel[i]) - int(expected[i])) > tolerance) return false;
        }
        return true;
    }
    // Pixels in [x0, x1) x [y0, y1) (rows from the top) close to `colour`.
    static int count(const engine::Image& image, int x0, int y0, int x1, int y1, glm::u8vec4 colour) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += near(image.pixel(x, y), colour);
        }
        return n;
    }

    std::unique_ptr<Renderer> renderer;
    static inline std::unique_ptr<Window> window_;
};

const glm::u8vec4 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255}, white{255, 255, 255, 255};

TEST_F(PaintTest, ARoundedColourRectAndALabelShowTheirColoursWhereTheyAre) {
    Image* card = image(canvas, "Card", {0, 0}, {600, 400});
    card->color = {1, 0, 0, 1};
    // 50 px on the frame. The pixel (122, 382) checked below is about 67 px from the centre of the
    // corner's arc at (170, 430), so it shows the background.
    card->cornerRadius = 100;
    Image* plate = image(canvas, "Plate", {0, -600}, {600, 200});
    plate->color = {0, 0, 1, 1};
    Text* label = widget(plate->gameObject(), "Label", {0, 0}, {600, 200})->addComponent<Text>();
    label->setText("关卡");
    label->fontSize = 120;
    label->color = {1, 1, 0, 1};

    const engine::Image image = frame();
    // Sampled far from both rectangles, so the test does not depend on a particular clear colour.
    const glm::u8vec4 background = image.pixel(10, 10);
    // The card covers x 120..420, y 380..580 (rows from the top).
    EXPECT_TRUE(near(image.pixel(270, 480), red));
    EXPECT_TRUE(near(image.pixel(125, 480), red));                // the middle of its left edge
    EXPECT_TRUE(near(image.pixel(122, 382), background));         // cut off by the rounded corner
    EXPECT_TRUE(near(image.pixel(100, 480), background));         // beside it
    // The plate covers x 120..420, y 730..830; the two 60 px glyphs sit in its middle.
    EXPECT_GT(count(image, 200, 745, 340, 815, yellow), 400);
    EXPECT_EQ(count(image, 125, 735, 190, 825, yellow), 0);
    // The patch left of the glyphs must be plain plate: 65 columns by 90 rows, without a single
    // stray pixel.
    EXPECT_EQ(count(image, 125, 735, 190, 825, blue), 65 * 90);
    // Equal counts over the whole frame and the middle of the plate mean that no text was drawn
    // elsewhere.
    EXPECT_EQ(count(image, 0, 0, 540, 960, yellow), count(image, 200, 745, 340, 815, yellow));
}

// A browser may take the GL context away and give a new one back: the
// scene's mesh, a rope and the widgets with their labels are drawn the same
// from GL objects made again. The new context here is another window's, in
// which nothing of the first exists: an object kept from before draws nothing.
TEST_F(PaintTest, AfterALostContextComesBackTheFrameIsDrawnAsBefore) {
    GameObject* camera = GameObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    camera->transform()->setPosition({0, 2, 10});
    // quatLookAt points the local -Z axis along the given direction, so the negated direction
    // turns +Z from the camera's position towards the origin.
    camera->transform()->setRotation(glm::quatLookAt(-glm::normalize(Vec3(0, -2, -10)), Vec3(0, 1, 0)));
    auto* box = GameObject::create("Box")->addComponent<MeshRenderer>();
    box->mesh = MeshKind::Box;
    box->color = {0.9f, 0.2f, 0.1f, 1};
    auto* rope = GameObject::create("Belt")->addComponent<RopeRenderer>();
    rope->radius = 0.2f;
    const std::vector<Vec3> points{{-3, 1.5f, 0}, {0, 2, 0}, {3, 1.5f, 0}};
    rope->setWorldPoints(points);
    image(canvas, "Card", {0, -500}, {600, 300})->color = {0, 0, 1, 1};
    Text* label = widget(canvas, "Label", {0, -500}, {600, 300})->addComponent<Text>();
    label->setText("关卡");
    label->fontSize = 120;

    const engine::Image before = frame();
    // Taken after the first frame, so that the check below counts just what the new context
    // causes.
    const size_t rasterised = ui.painter()->rasterisations();
    renderer->contextLost();
    step();  // a frame while it is lost draws nothing
    engine::Image after;
    {
        Window replacement(WindowSettings{.headless = true, .vsync = false});
        renderer->contextRestored();
        after = frame();
        // Called while the replacement window still exists; the objects made in its context must
        // be given up before that context goes away.
        renderer->contextLost();
    }
    // Back to the suite's own window, so that TearDown and the tests that follow work with a
    // living context.
    window_->makeCurrent();
    renderer->contextRestored();
    // The label had to be rasterised once more for the new context. No frame has been drawn since
    // the second restore, so that one adds nothing yet.
    EXPECT_EQ(ui.painter()->rasterisations(), rasterised + 1);
    ASSERT_EQ(after.width(), before.width());
    // An exact comparison of the RGBA bytes, four per pixel, with no tolerance.
    EXPECT_TRUE(std::equal(before.data(), before.data() + size_t(before.width()) * before.height() * 4, after.data()));
    // Two equally empty frames would also compare equal; finding the label's white pixels within
    // the card's area rules that out.
    EXPECT_GT(count(after, 120, 655, 420, 805, white), 50) << "the label is drawn on the card";
}

TEST_F(PaintTest, ALabelWhoseTextStaysIsRasterisedOnceWhileItsScaleChanges) {
    Text* countdown = widget(canvas, "Countdown", {0, 0}, {200, 200})->addComponent<Text>();
    countdown->setText("5");
    countdown->fontSize = 160;
    // Eleven frames with the scale rising from 0.7 to 1.0, as in a pulsing countdown.
    for (int i = 0; i <= 10; ++i) {
        countdown->transform()->setLocalScale(Vec3(0.7f + 0.03f * i, 0.7f + 0.03f * i, 1));
        step();
    }
    EXPECT_EQ(ui.painter()->rasterisations(), 1u);
    // Reads the last frame of the loop, drawn at full scale, without running another step.
    const engine::Image full = renderer->readFrame();
    countdown->transform()->setLocalScale({0.5f, 0.5f, 1});
    const engine::Image half = frame();
    EXPECT_EQ(ui.painter()->rasterisations(), 1u);
    // Scaling shows: fewer lit pixels at half size.
    EXPECT_LT(count(half, 0, 0, 540, 960, white) * 3, count(full, 0, 0, 540, 960, white));

    // A changed text does need a new rasterisation, and one is enough.
    countdown->setText("4");
    step();
    EXPECT_EQ(ui.painter()->rasterisations(), 2u);
}

TEST_F(PaintTest, ANeedleTurnedByMinus90DegreesPointsRight) {
    Image* needle = image(canvas, "Pointer", {0, 0}, {20, 300});
    // The pivot at the bottom middle makes the needle turn about its foot, which stays at the
    // canvas centre.
    needle->gameObject()->getComponent<WidgetRect>()->pivot = {0.5f, 0};
    needle->transform()->setLocalEulerAngles({0, 0, -90});
    const engine::Image image = frame();
    // The hub is the frame's centre (270, 480); the needle is 150 px long.
    EXPECT_TRUE(near(image.pixel(270 + 120, 480), white));
    // Upright, the needle would cover this pixel; turned the wrong way, it would cover the next
    // one.
    EXPECT_FALSE(near(image.pixel(270, 480 - 120), white));
    EXPECT_FALSE(near(image.pixel(270 - 120, 480), white));
}

TEST_F(PaintTest, WidgetsLoadFromATemplateWithASpriteFromAPng) {
    const TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    std::filesystem::create_directories(folder / "Sprites");
    std::filesystem::create_directories(folder / "Prefabs");
    engine::Image green(4, 4);
    // Sixteen RGBA pixels, with green and alpha set to full.
    for (int i = 0; i < 16; ++i) {
        green.data()[i * 4 + 1] = 255;
        green.data()[i * 4 + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(green.writePng((folder / "Sprites/Green.png").string(), error)) << error;
    // The stream is a temporary, closed at the end of this statement, so the template is complete
    // on disk before it is loaded.
    std::ofstream(folder / "Prefabs/Hud.json") << R"({"name": "Hud",
        "components": [{"type": "Canvas", "fields": {"referenceResolution": [1080, 1920], "sortOrder": 2}}],
        "children": [{"name": "Bulb", "components": [
            {"type": "WidgetRect", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                              "anchoredPosition": [-20, -20], "sizeDelta": [200, 200]}},
            {"type": "Image", "fields": {"sprite": "Sprites/Green", "color": "#FFFFFF", "cornerRadius": 0,
                                         "raycastTarget": true}},
            {"type": "Button", "fields": {"interactable": true, "pressedScale": 0.9}},
            {"type": "Text", "fields": {"text": "关", "fontSize": 40, "color": "#000000", "align": "Right",
                                        "raycastTarget": false}}]}]})";
    // The root is shared by the whole program. It is put back right after instantiation and before
    // the next ASSERT, so a failure there cannot leave it pointing at the temporary folder.
    const std::string previousRoot = Resources::root();
    Resources::setRoot(folder.string());
    registerUiComponents();
    // Hides the fixture's canvas, leaving the template's own one to be drawn.
    canvas->setActive(false);

    GameObject* hud = instantiate(Resources::load<Template>("Prefabs/Hud"));
    Resources::setRoot(previousRoot);
    ASSERT_TRUE(hud);
    GameObject* bulb = hud->transform()->child(0)->gameObject();
    EXPECT_EQ(hud->getComponent<Canvas>()->sortOrder, 2);
    EXPECT_EQ(bulb->getComponent<WidgetRect>()->anchoredPosition, Vec2(-20, -20));
    EXPECT_EQ(bulb->getComponent<Button>()->pressedScale, 0.9f);
    EXPECT_EQ(bulb->getComponent<Text>()->text(), "关");
    EXPECT_EQ(bulb->getComponent<Text>()->align, TextAlign::Right);
    ASSERT_TRUE(bulb->getComponent<Image>()->sprite);
    EXPECT_EQ(bulb->getComponent<Image>()->sprite->size(), Vec2(4, 4));

    // The top-right corner, 10 px in, 100 px square: green, with a black glyph at its right.
    const engine::Image image = frame();
    // The bulb covers x 430..530 and y 10..110, and this is its centre.
    EXPECT_TRUE(near(image.pixel(540 - 60, 60), {0, 255, 0, 255}));
    // The glyph is 20 px wide and should end at x = 530. Centred it would stop near 490 and miss
    // this area; aligned left it would fall into the one checked next.
    EXPECT_GT(count(image, 540 - 40, 40, 540 - 10, 85, {0, 0, 0, 255}), 20);
    EXPECT_EQ(count(image, 540 - 105, 15, 540 - 70, 105, {0, 0, 0, 255}), 0);
}

TEST_F(PaintTest, AMissingSpriteIsNamedAndTheImageDrawsItsColour) {
    registerUiComponents();
    EXPECT_FALSE(Resources::load<Sprite>("Sprites/NoSuchPicture"));
    // The message has to give the path with its extension and the folder searched, so that a wrong
    // name can be traced.
    EXPECT_TRUE(log.contains(LogLevel::Error, "Sprites/NoSuchPicture.png: no such sprite under " + Resources::root()));
    Image* plain = image(canvas, "Plain", {0, 0}, {400, 400});
    plain->color = {0, 0, 1, 1};
    EXPECT_TRUE(near(frame().pixel(270, 480), blue));
}

}  // namespace
}  // namespace engine::ui::test
