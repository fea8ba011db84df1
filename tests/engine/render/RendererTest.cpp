/*
 * Renders small scenes of boxes, ropes and overlay quads off screen and judges each frame by the
 * colour of single pixels. The fixture makes a renderer and a tagged main camera; a test then adds
 * objects, calls frame() and looks up a world point in the image through pixelAt(). What is drawn
 * and where pixelAt() looks both depend on that camera, so moving it moves the points under test.
 * The last two tests need no GL context: they check the mesh data made from a shape and the
 * reading of component fields from JSON.
 */
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayDrawer.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/RopeRenderer.h"
#include "tests/engine/render/OffscreenGl.h"

namespace engine {
namespace {

constexpr glm::ivec2 frameSize{180, 320};

// Wide bounds rather than exact values, because lighting changes a mesh's colour: {0.9, 0.1, 0.1}
// would be about (230, 26, 26) unlit and still passes while red stays above 150.
bool isRed(glm::u8vec4 p) { return p.r > 150 && p.g < 80 && p.b < 80; }
bool isBlue(glm::u8vec4 p) { return p.b > 150 && p.r < 80 && p.g < 100; }
// The sky gradient, from its blue top to its pale horizon.
bool isSky(glm::u8vec4 p) { return p.b > 200 && p.g > 140 && p.b >= p.r; }

class RendererTest : public test::OffscreenGl {
protected:
    void SetUp() override {
        renderer = std::make_unique<Renderer>(window(), frameSize);
        GameObject* cameraObject = GameObject::create("Main Camera");
        cameraObject->setTag("MainCamera");
        cameraObject->addComponent<Camera>();
        // The camera looks along its +Z: from (0, 2, 10) towards the origin.
        cameraObject->transform()->setPosition({0, 2, 10});
        // quatLookAt() turns -Z, not +Z, towards the direction it gets. The way to the origin is
        // (0, -2, -10), so its negation is passed: -Z then points away from the origin and +Z at
        // it.
        cameraObject->transform()->setRotation(glm::quatLookAt(-glm::normalize(Vec3(0, -2, -10)), Vec3(0, 1, 0)));
    }

    // Adds a box with edges of 1.5, centred on the position. At y = 0.75 it stands on y = 0, and
    // its front face is at z = 0.75, the depth at which the tests look. The local renderer hides
    // the fixture's member of the same name.
    MeshRenderer* addBox(const char* name, Vec3 position, Color color) {
        GameObject* object = GameObject::create(name);
        object->transform()->setPosition(position);
        auto* renderer = object->addComponent<MeshRenderer>();
        renderer->mesh = MeshKind::Box;
        renderer->size = Vec3(1.5f);
        renderer->color = color;
        return renderer;
    }
    // Draws the scene as it stands at the call, so a test can change objects between two calls and
    // compare the images.
    Image frame() {
        renderer->render();
        return renderer->readFrame();
    }
    // Screen points count y from the bottom and image rows from the top, so the row is flipped: in
    // a frame 320 high, y = 100.4 gives row 320 - 1 - 100 = 219. The point has to lie inside the
    // frame with nothing in front of it.
    glm::u8vec4 pixelAt(const Image& image, Vec3 world) {
        const Vec3 screen = Camera::main()->worldToScreenPoint(world);
        return image.pixel(int(screen.x), image.height() - 1 - int(screen.y));
    }

    // Declared in the derived class, so it is destroyed before the OffscreenGl base whose window
    // it was given.
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, DrawsEveryActiveMeshRendererAsTheMainCameraSeesIt) {
    addBox("Red", {-1.5f, 0.75f, 0}, {0.9f, 0.1f, 0.1f, 1});
    addBox("Blue", {1.5f, 0.75f, 0}, {0.1f, 0.2f, 0.9f, 1});
    const Image image = frame();
    EXPECT_EQ(Screen::width(), frameSize.x);
    EXPECT_TRUE(isSky(image.pixel(frameSize.x / 2, 5)));
    EXPECT_TRUE(isRed(pixelAt(image, {-1.5f, 0.75f, 0.75f})));
    EXPECT_TRUE(isBlue(pixelAt(image, {1.5f, 0.75f, 0.75f})));
    // One draw for each box; the sky is not counted.
    EXPECT_EQ(renderer->lastDrawCount(), 2u);
}

TEST_F(RendererTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    MeshRenderer* hidden = addBox("Hidden", {-1.5f, 0.75f, 0}, {0.9f, 0.1f, 0.1f, 1});
    MeshRenderer* disabled = addBox("Disabled", {1.5f, 0.75f, 0}, {0.9f, 0.1f, 0.1f, 1});
    // One box loses its whole object, the other only its component; either is enough to keep it
    // out of the frame.
    hidden->gameObject()->setActive(false);
    disabled->setEnabled(false);
    Image image = frame();
    EXPECT_TRUE(isSky(pixelAt(image, {-1.5f, 0.75f, 0.75f})));
    EXPECT_TRUE(isSky(pixelAt(image, {1.5f, 0.75f, 0.75f})));
    hidden->gameObject()->setActive(true);
    image = frame();
    EXPECT_TRUE(isRed(pixelAt(image, {-1.5f, 0.75f, 0.75f})));
}

TEST_F(RendererTest, OwnMaterialChangesOneRendererOnly) {
    const Color red{0.9f, 0.1f, 0.1f, 1};
    MeshRenderer* left = addBox("Left", {-1.5f, 0.75f, 0}, red);
    addBox("Right", {1.5f, 0.75f, 0}, red);
    // material() gives this renderer a copy of its own that starts with the renderer's colour.
    // Recolouring it leaves the right box red, though both were built from the same values.
    Handle<Material> material = left->material();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->color(), red);
    EXPECT_EQ(left->material(), material);  // one copy, taken once
    material->setColor({0.1f, 0.2f, 0.9f, 1});
    const Image image = frame();
    EXPECT_TRUE(isBlue(pixelAt(image, {-1.5f, 0.75f, 0.75f})));
    EXPECT_TRUE(isRed(pixelAt(image, {1.5f, 0.75f, 0.75f})));

    // The copy goes with its renderer: the handle turns false at once, with no frame in between.
    destroyImmediate(left->gameObject());
    EXPECT_FALSE(material);  // a colour tween on it would end here
}

TEST_F(RendererTest, RopeTubeFollowsFedPointsAndMovesWithItsObject) {
    GameObject* belt = GameObject::create("Belt");
    auto* rope = belt->addComponent<RopeRenderer>();
    rope->radius = 0.2f;
    rope->color = {0.9f, 0.1f, 0.1f, 1};
    std::vector<Vec3> points;
    // Eleven points from x = -2 to x = 2 at height 1. With a radius of 0.2 the tube's front is at
    // z = 0.2, the depth the checks below use.
    for (int i = 0; i <= 10; ++i) points.push_back({-2.0f + 0.4f * i, 1.0f, 0});
    // The points are in world space and are given only this once. The move below must still carry
    // the tube from height 1 to height 0, so it cannot stay tied to these coordinates.
    rope->setWorldPoints(points);
    Image image = frame();
    EXPECT_TRUE(isRed(pixelAt(image, {0, 1.0f, 0.2f})));
    EXPECT_TRUE(isSky(pixelAt(image, {0, 0.0f, 0.2f})));

    // A frozen belt is fed no more, yet rides along with its object.
    belt->transform()->setPosition({0, -1.0f, 0});
    image = frame();
    EXPECT_TRUE(isRed(pixelAt(image, {0, 0.0f, 0.2f})));
    EXPECT_TRUE(isSky(pixelAt(image, {0, 1.0f, 0.2f})));
    EXPECT_FALSE(rope->meshData().vertices.empty());
}

TEST_F(RendererTest, RopeShowsThePointsItsSourceGivesEachFrame) {
    GameObject* belt = GameObject::create("Belt");
    auto* rope = belt->addComponent<RopeRenderer>();
    rope->radius = 0.2f;
    rope->color = {0.9f, 0.1f, 0.1f, 1};
    std::vector<Vec3> particles;
    // Refills the same vector, so the pointer the source hands out stays good while the points
    // change.
    const auto lay = [&](float height) {
        particles.clear();
        for (int i = 0; i <= 10; ++i) particles.push_back({-2.0f + 0.4f * i, height, 0});
    };
    // The source is set for the class, not for one rope, so it answers for belt and gives null for
    // other objects. It captures this test's locals by reference and therefore has to be taken out
    // again before the test ends.
    RopeRenderer::setPointSource(
        [&](const GameObject& object) -> const std::vector<Vec3>* { return &object == belt ? &particles : nullptr; });
    lay(1.0f);
    Image image = frame();
    EXPECT_TRUE(isRed(pixelAt(image, {0, 1.0f, 0.2f})));
    lay(2.0f);
    image = frame();
    EXPECT_TRUE(isRed(pixelAt(image, {0, 2.0f, 0.2f})));
    EXPECT_TRUE(isSky(pixelAt(image, {0, 1.0f, 0.2f})));
    RopeRenderer::setPointSource(nullptr);
}

struct CornerSquare : OverlayDrawer {
    void drawOverlay(OverlayPass& overlay) override {
        overlay.add({.position = {0, 0}, .size = {40, 40}, .color = {0, 1, 0, 1}});
    }
};

TEST_F(RendererTest, OverlayDrawsOverTheSceneQueuedQuadsBeforeDrawers) {
    addBox("Box", {0, 0.75f, 0}, {0.9f, 0.1f, 0.1f, 1});
    CornerSquare drawer;
    renderer->addOverlayDrawer(&drawer);
    const Vec3 center = Camera::main()->worldToScreenPoint({0, 0.75f, 0.75f});
    // Overlay positions count y from the top, so the screen point's y is flipped.
    const glm::vec2 boxPixel(center.x, frameSize.y - center.y);
    renderer->overlay().add({.position = boxPixel - 5.0f, .size = {10, 10}, .color = {1, 1, 1, 1}});
    // This square covers 20 to 60 on both axes, the drawer's 0 to 40. Pixel (30, 30) lies in both
    // and shows which is drawn last; pixel (50, 50) lies in this one alone.
    renderer->overlay().add({.position = {20, 20}, .size = {40, 40}, .color = {1, 0, 1, 1}});
    const Image image = frame();
    EXPECT_EQ(image.pixel(int(boxPixel.x), int(boxPixel.y)), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(image.pixel(30, 30), glm::u8vec4(0, 255, 0, 255));  // the drawer's square is on top
    EXPECT_EQ(image.pixel(50, 50), glm::u8vec4(255, 0, 255, 255));
    // The renderer was given only the address of a local, so the drawer is taken off before it
    // goes out of scope.
    renderer->removeOverlayDrawer(&drawer);
}

TEST_F(RendererTest, WithoutACameraTheFrameIsTheSkyColour) {
    // The box added next is active, so a draw count of 0 means that nothing is drawn without a
    // camera. The pixel is picked by frame position, since pixelAt() needs the main camera.
    destroyImmediate(Camera::main()->gameObject());
    addBox("Box", {0, 0.75f, 0}, {0.9f, 0.1f, 0.1f, 1});
    const Image image = frame();
    EXPECT_TRUE(isSky(image.pixel(frameSize.x / 2, frameSize.y / 2)));
    EXPECT_EQ(renderer->lastDrawCount(), 0u);
}

// size.y is the full height of a shape centred on the origin, so 2 puts the top at 1 and 3 puts it
// at 1.5. The second reading follows a plain write to size, which meshData() has to pick up by
// itself.
TEST(MeshRendererTest, MeshDataFollowsTheShapeWithoutAGlContext) {
    auto* renderer = GameObject::create("Capsule")->addComponent<MeshRenderer>();
    renderer->mesh = MeshKind::Capsule;
    renderer->size = {0.5f, 2.0f, 0.5f};
    float top = -1;
    for (const Vertex& v : renderer->meshData().vertices) top = std::max(top, v.position.y);
    EXPECT_NEAR(top, 1.0f, 1e-5f);
    renderer->size.y = 3.0f;
    top = -1;
    for (const Vertex& v : renderer->meshData().vertices) top = std::max(top, v.position.y);
    EXPECT_NEAR(top, 1.5f, 1e-5f);
}

// Answers an object lookup with null and a default result, which is enough here because the JSON
// below names no objects.
struct NoReferences : ReadContext {
    FieldResult findObject(const std::string&, GameObject*& found) const override {
        found = nullptr;
        return {};
    }
};

TEST(RenderComponentsTest, SceneFilesSetMeshRendererFields) {
    registerRenderComponents();
    const ComponentType* type = ComponentRegistry::find("MeshRenderer");
    ASSERT_NE(type, nullptr);
    GameObject* object = GameObject::create("Dummy head");
    // The cast holds because the type was looked up under the name "MeshRenderer".
    auto* renderer = static_cast<MeshRenderer*>(type->addTo(object));
    std::vector<FieldError> errors;
    type->fields().read(type->fieldOwner(renderer), nlohmann::json::parse(R"({"mesh": "Sphere", "size": [0.3, 0.3, 0.3],
                                                  "color": [1, 0.8, 0.2, 1], "castShadows": false})"),
                        NoReferences{}, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(renderer->mesh, MeshKind::Sphere);
    EXPECT_FLOAT_EQ(renderer->size.x, 0.3f);
    EXPECT_EQ(renderer->color, (Color{1, 0.8f, 0.2f, 1}));
    EXPECT_FALSE(renderer->castShadows);
    EXPECT_NE(ComponentRegistry::find("RopeRenderer"), nullptr);
}

}  // namespace
}  // namespace engine
