/*
 * Checks where widgets land and in which order they are drawn, without rendering anything. Apart
 * from the first test, which places single rectangles in a parent of fixed size, the tests build a
 * small widget tree, construct a CanvasLayout for a screen size in pixels and look at the placed
 * widgets it holds. Screen positions start at the bottom left and grow right and up. A layout is
 * constructed after the tree has been changed, and the expected positions are worked out from
 * anchors, pivot, scale and insets.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/CanvasLayout.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::ui::test {
namespace {

// The checks are EXPECTs, so a loop over cases goes on after a failure; `what` then tells which
// case failed.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
}

// Lays the tree out afresh on each call, so changes made to the widgets since the last call count.
// A widget that was not placed gives (-1, -1), which fails the comparison instead of dereferencing
// null.
Vec2 centerOf(const GameObject* object, Vec2 screen = {1080, 1920}) {
    const CanvasLayout layout(screen);
    const PlacedWidget* placed = layout.find(object);
    return placed ? placed->screenCenter() : Vec2(-1);
}

// The first row of vectors is the input, the second the result: the rectangle's lower left corner
// and size, in the parent's units.
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 expectedMin, expectedSize;
};

TEST(WidgetRectTest, PlacesTheRectangleByAnchorsPivotPositionAndSize) {
    const Vec2 parent(1000, 2000);
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 950}, {200, 100}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {200, 100}, {430, 910}, {200, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20}, {50, 60}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {50, 60}, {940, 1920}, {50, 60}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20}, {960, 1960}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100}, {0, 30}, {1000, 100}},
        {"pivot at the top, anchored at the top",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 1},
         {0, -100},
         {300, 80},
         {350, 1820},
         {300, 80}},
    };
    for (const AnchorCase& c : cases) {
        WidgetRect rect;
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        // For "pivot at the top" the anchor lies at (500, 2000) and the position moves the pivot
        // to (500, 1900). Half the width to the left and the full height down gives the corner
        // (350, 1820). With stretched anchors sizeDelta is added to the anchored span: 1000 - 40 =
        // 960.
        const WidgetRect::Placement placed = rect.placeIn(parent);
        expectNear(placed.min, c.expectedMin, c.name);
        expectNear(placed.size, c.expectedSize, c.name);
    }
}

struct ScreenCase {
    int width, height;
    float factor;
    Vec2 canvasSize;
    // Lets GoogleTest show a failing parameter as a screen size instead of its raw bytes.
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class CanvasScalingTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

// The whole reference area stays visible, centred, and touches two edges.
TEST_P(CanvasScalingTest, KeepsTheWholeReferenceAreaVisible) {
    const ScreenCase c = GetParam();
    const Vec2 screen(c.width, c.height);
    // The smaller of the two ratios wins: 1536x2048 gives 1536/1080 = 1.42 and 2048/1920 = 1.07,
    // so the factor is 1.07 and the canvas 1440x1920 units.
    EXPECT_NEAR(Canvas::scaleFactor(screen, {1080, 1920}), c.factor, 1e-4f);
    expectNear(Canvas::canvasSize(screen, {1080, 1920}), c.canvasSize, "canvas size", 0.05f);

    Screen::setSize(c.width, c.height);
    GameObject* reference = widget(canvas, "Reference", {0, 0}, {1080, 1920});
    GameObject* stretched = widget(canvas, "Background", {0, 0}, {0, 0});
    // With the anchors at opposite corners, the size {0, 0} means no difference from the parent,
    // so the widget covers the whole canvas.
    stretched->getComponent<WidgetRect>()->anchorMin = {0, 0};
    stretched->getComponent<WidgetRect>()->anchorMax = {1, 1};
    WidgetRect* corner = widget(canvas, "TopRight", {0, 0}, {100, 100})->getComponent<WidgetRect>();
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};

    const CanvasLayout layout(screen);
    const PlacedWidget* area = layout.find(reference);
    ASSERT_TRUE(area);
    // The corners are kept in the widget's own space; screenPoint turns them into pixels.
    const Vec2 low = area->screenPoint(area->min), high = area->screenPoint(area->max);
    EXPECT_GE(low.x, -0.01f);
    EXPECT_GE(low.y, -0.01f);
    EXPECT_LE(high.x, c.width + 0.01f);
    EXPECT_LE(high.y, c.height + 0.01f);
    // One side has to fill the screen. At 1080x2340 it is the width, while the height leaves 210
    // px free above and below.
    EXPECT_TRUE(std::abs(high.x - low.x - c.width) < 0.5f || std::abs(high.y - low.y - c.height) < 0.5f);
    expectNear(area->screenCenter(), screen * 0.5f, "reference centre", 0.01f);

    const PlacedWidget* background = layout.find(stretched);
    expectNear(background->screenPoint(background->min), {0, 0}, "background low", 0.01f);
    expectNear(background->screenPoint(background->max), screen, "background high", 0.05f);
    const PlacedWidget* topRight = layout.find(corner->gameObject());
    expectNear(topRight->screenPoint(topRight->max), screen, "corner", 0.05f);
    // Sizes in canvas units scale by the same factor: 100 units are 50 px wide on the 540x960
    // screen.
    EXPECT_NEAR(topRight->screenPoint(topRight->max).x - topRight->screenPoint(topRight->min).x, 100 * c.factor, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTabletScreens, CanvasScalingTest,
                         ::testing::Values(ScreenCase{1080, 1920, 1.0f, {1080, 1920}},
                                           ScreenCase{1080, 2340, 1.0f, {1080, 2340}},
                                           ScreenCase{1536, 2048, 2048.0f / 1920.0f, {1440, 1920}},
                                           ScreenCase{540, 960, 0.5f, {1080, 1920}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             // Test name suffixes must be unique and made of letters, digits and
                             // underscores, hence the "x" between the numbers.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, ChildRectsFollowTheParentChainWithScaleAndRotation) {
    GameObject* panel = widget(canvas, "Panel", {100, 200}, {400, 400});
    WidgetRect* panelRect = panel->getComponent<WidgetRect>();
    // Puts the panel's pivot at its bottom left, at (100, 200) on the canvas, so the scale and the
    // turn below have an easily traced origin.
    panelRect->anchorMin = panelRect->anchorMax = panelRect->pivot = {0, 0};
    GameObject* label = widget(panel, "Label", {10, 0}, {100, 50});

    // The label is anchored to the panel's centre, 200 units in from its corner on both axes, and
    // then moved 10 to the right.
    expectNear(centerOf(label), {100 + 200 + 10, 200 + 200}, "plain");
    expectNear(centerOf(label, {540, 960}), {155, 200}, "half-size screen");

    // The panel's scale grows everything about its pivot (its bottom left).
    panel->transform()->setLocalScale({2, 2, 1});
    const CanvasLayout scaled({1080, 1920});
    const PlacedWidget* placed = scaled.find(label);
    expectNear(placed->screenCenter(), {100 + 2 * 210, 200 + 2 * 200}, "scaled parent");
    // The scale reaches the label's size too, not just its position: 100 units become 200 px.
    EXPECT_NEAR(placed->screenPoint(placed->max).x - placed->screenPoint(placed->min).x, 200, 1e-3f);

    // A turn about Z by -90 degrees is clockwise on the screen: the label,
    // right of the pivot and above it, ends up right of it and below it.
    panel->transform()->setLocalScale({1, 1, 1});
    // The label's centre is (210, 200) from the pivot; a turn by -90 degrees maps (x, y) to (y,
    // -x), which gives (200, -210).
    panel->transform()->setLocalEulerAngles({0, 0, -90});
    expectNear(centerOf(label), {100 + 200, 200 - 210}, "turned parent");
}

// A notch, a home indicator or the host's banner slot deeper than the
// canvas keeps clear moves the rows at that edge in; backgrounds stretched
// between the edges and widgets inside a placed card stay.
TEST_F(LayoutTest, ScreenInsetsDeeperThanTheClearanceMoveTheRowsAtThatEdge) {
    Canvas* root = canvas->getComponent<Canvas>();
    // Clearances are in canvas units while insets are in pixels, so the two compare only after the
    // canvas scale is applied.
    root->topClearance = 110;
    root->bottomClearance = 130;
    GameObject* panel = GameObject::create("Panel", canvas->transform());  // no rect: fills the canvas
    // Anchor and pivot share the edge (0 bottom, 1 top), so `position` is the gap between that
    // edge and the widget's nearest side.
    const auto atEdge = [](GameObject* parent, const char* name, float edge, Vec2 position, Vec2 size) {
        GameObject* object = widget(parent, name, position, size);
        WidgetRect* rect = object->getComponent<WidgetRect>();
        rect->anchorMin = rect->anchorMax = {0.5f, edge};
        rect->pivot = {0.5f, edge};
        return object;
    };
    const GameObject* go = atEdge(panel, "Go", 0, {0, 130}, {460, 200});
    const GameObject* bulb = atEdge(panel, "Bulb", 1, {0, -110}, {150, 150});
    GameObject* background = widget(panel, "Background", {0, 0}, {0, 0});
    background->getComponent<WidgetRect>()->anchorMin = {0, 0};
    background->getComponent<WidgetRect>()->anchorMax = {1, 1};
    GameObject* card = widget(panel, "Card", {0, 0}, {900, 800});
    // Sits at the bottom edge of the card, not of the canvas, so the insets must leave it alone.
    const GameObject* cardButton = atEdge(card, "CardButton", 0, {0, 60}, {400, 150});

    struct Case {
        const char* name;
        Vec2 screen;
        ScreenInsets insets;   // pixels
        float goUp, bulbDown;  // pixels
    };
    // A row moves by the part of the inset that exceeds its clearance. At half scale the
    // clearances are 55 and 65 px, so insets of 75 and 150 move the rows by 20 and 85 px.
    const Case cases[] = {
        {"no insets", {1080, 1920}, {0, 0}, 0, 0},
        {"insets within the clearances", {1080, 1920}, {110, 130}, 0, 0},
        {"a banner slot over a home indicator", {1080, 1920}, {0, 300}, 170, 0},
        {"a notch", {1080, 1920}, {150, 0}, 0, 40},
        {"both, at half scale", {540, 1170}, {75, 150}, 85, 20},
    };
    for (const Case& c : cases) {
        // The width sets the canvas scale on both screen sizes used here, so this ratio is enough.
        const float scale = c.screen.x / 1080;
        const float top = c.screen.y;
        Screen::setInsets(c.insets);
        // Go's centre is 130 + 200/2 = 230 units above the bottom; Bulb's is 110 + 150/2 = 185
        // below the top.
        expectNear(centerOf(go, c.screen), {c.screen.x / 2, 230 * scale + c.goUp}, c.name);
        expectNear(centerOf(bulb, c.screen), {c.screen.x / 2, top - 185 * scale - c.bulbDown}, c.name);
        expectNear(centerOf(background, c.screen), c.screen / 2.0f, c.name);
        expectNear(centerOf(cardButton, c.screen), {c.screen.x / 2, top / 2 + (-400 + 135) * scale}, c.name);
    }
}

TEST_F(LayoutTest, ADialNeedleTurnsAboutItsPivotAndScalesAboutIt) {
    GameObject* needle = widget(canvas, "Pointer", {0, 0}, {20, 200});
    needle->getComponent<WidgetRect>()->pivot = {0.5f, 0};
    const Vec2 hub = atCanvas({0, 0});
    const auto tip = [&] {
        const CanvasLayout layout({1080, 1920});
        const PlacedWidget* placed = layout.find(needle);
        // The widget's own space has its origin at the pivot, so x = 0 and the upper y give the
        // middle of the needle's far end.
        return placed->screenPoint({0, placed->max.y});
    };
    expectNear(tip(), hub + Vec2(0, 200), "upright");
    needle->transform()->setLocalEulerAngles({0, 0, -170});
    const float a = glm::radians(-170.0f);
    // Turning (0, 200) by angle a gives (-200 sin a, 200 cos a): at -170 degrees about (35, -197),
    // almost straight down and slightly right.
    expectNear(tip(), hub + Vec2(-200 * std::sin(a), 200 * std::cos(a)), "at -170", 1e-2f);
    needle->transform()->setLocalEulerAngles({0, 0, 0});
    needle->transform()->setLocalScale({0.7f, 0.7f, 1});
    expectNear(tip(), hub + Vec2(0, 140), "scaled");
}

// Names of the placed widgets from the bottommost to the topmost.
std::vector<std::string> drawOrder() {
    std::vector<std::string> names;
    const CanvasLayout layout({1080, 1920});
    for (const PlacedWidget& w : layout.widgets()) names.push_back(w.object->name());
    return names;
}

TEST_F(LayoutTest, DrawsDepthFirstLaterSiblingsAboveAndSkipsInactiveSubtrees) {
    GameObject* home = widget(canvas, "Home", {0, 0}, {500, 500});
    GameObject* go = widget(home, "Go", {0, 0}, {100, 100});
    widget(go, "GoLabel", {0, 0}, {100, 100});
    GameObject* win = widget(canvas, "Win", {0, 0}, {500, 500});
    widget(win, "Next", {0, 0}, {100, 100});
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Canvas", "Home", "Go", "GoLabel", "Win", "Next"}));

    // Go stays inside an active parent and GoLabel is itself active, yet both must vanish with Go.
    go->setActive(false);
    win->setActive(false);
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Canvas", "Home"}));
}

TEST_F(LayoutTest, ANestedCanvasSortOrderPutsOnePanelAboveAnother) {
    GameObject* win = widget(canvas, "Win", {0, 0}, {500, 500});
    widget(win, "WinNext", {0, 0}, {100, 100});
    // Without this canvas Win would come before its later sibling Home; its sort order lifts the
    // whole subtree, WinNext included.
    win->addComponent<Canvas>()->sortOrder = 1;
    GameObject* home = widget(canvas, "Home", {0, 0}, {500, 500});
    widget(home, "Go", {0, 0}, {100, 100});
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Canvas", "Home", "Go", "Win", "WinNext"}));
    // The nested canvas keeps its layout in its parent.
    expectNear(centerOf(win), atCanvas({0, 0}), "nested canvas");

    // A negative order puts the subtree even below the canvas that contains it.
    win->getComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Win", "WinNext", "Canvas", "Home", "Go"}));
}

}  // namespace
}  // namespace engine::ui::test
