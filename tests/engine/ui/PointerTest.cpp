/*
 * Checks who receives a pointer gesture: a button, a widget that merely blocks it, or the level
 * object behind the widgets. Gestures go through the input queue, one event per frame, to the UI
 * system; a press that no widget takes goes on to FakePicking, and PointerCounter records what
 * arrives there. Whichever side takes the press keeps the gesture until the release, wherever the
 * pointer moves in between.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::ui::test {
namespace {

// Stands in for physics picking: every press not taken by a widget "hits"
// the level object.
class FakePicking : public EngineSystem {
public:
    // Ignores the point, so any press that gets past the widgets lands on the same object.
    GameObject* pickObject(Vec2) override { return hit.get(); }
    Handle<GameObject> hit;
};

// Each counter goes up by one per callback, so zero downs proves that a press was held back by the
// widgets.
struct PointerCounter : Component {
    int downs = 0, drags = 0, ups = 0;
    void onPointerDown() override { ++downs; }
    void onPointerDrag() override { ++drags; }
    void onPointerUp() override { ++ups; }
};

class PointerTest : public UiTest {
protected:
    // The level object is created without a parent, outside the canvas, so the widget layout does
    // not contain it.
    void SetUp() override {
        UiTest::SetUp();
        Runtime::get().addSystem(&picking);
        GameObject* belt = GameObject::create("BeltEnd");
        level = belt->addComponent<PointerCounter>();
        picking.hit = belt;
    }
    // The runtime holds a plain pointer to a member of this fixture, so it has to be removed
    // before the fixture goes away.
    void TearDown() override {
        Runtime::get().removeSystem(&picking);
        UiTest::TearDown();
    }

    FakePicking picking;
    PointerCounter* level = nullptr;
};

TEST_F(PointerTest, APressOnAWidgetReachesNoColliderAndOneBesideItDoes) {
    image(canvas, "Panel", {0, 0}, {400, 400});
    // The panel reaches 200 units from the centre: the press at (100, 100) is on it, the move and
    // release at (300, 300) are off it. The level still sees nothing.
    press(atCanvas({100, 100}));
    move(atCanvas({300, 300}));
    release(atCanvas({300, 300}));
    EXPECT_EQ(level->downs, 0);
    EXPECT_EQ(level->drags, 0);
    EXPECT_EQ(level->ups, 0);

    // This press is 100 units to the right of the panel's edge.
    press(atCanvas({300, 0}));
    move(atCanvas({0, 0}));  // dragging over the widget stays with the collider
    release(atCanvas({0, 0}));
    EXPECT_EQ(level->downs, 1);
    EXPECT_EQ(level->drags, 1);
    EXPECT_EQ(level->ups, 1);
}

TEST_F(PointerTest, TheTopmostButtonWinsAndInactiveOnesAreIgnored) {
    int goClicks = 0, nextClicks = 0;
    button(canvas, "Go", {0, 0}, {300, 300}, goClicks);
    Button* next = button(canvas, "Next", {100, 0}, {300, 300}, nextClicks);  // later: drawn above
    // Go covers x -150 to 150 and Next x -50 to 250, so x = 50 lies on both.
    tap(atCanvas({50, 0}));
    EXPECT_EQ(nextClicks, 1);
    EXPECT_EQ(goClicks, 0);

    next->gameObject()->setActive(false);
    tap(atCanvas({50, 0}));
    EXPECT_EQ(goClicks, 1);

    canvas->setActive(false);  // a whole hidden canvas takes nothing
    tap(atCanvas({50, 0}));
    EXPECT_EQ(goClicks, 1);
    // The widgets took the first two taps; just the third, with the canvas hidden, got through.
    EXPECT_EQ(level->downs, 1);
}

TEST_F(PointerTest, APanelOnAHigherSortOrderCoversTheOneBelow) {
    int homeClicks = 0, winClicks = 0;
    GameObject* win = widget(canvas, "WinPanel", {0, 0}, {1080, 1920});
    // Home is created later and would cover this panel by sibling order; the sort order reverses
    // that.
    win->addComponent<Canvas>()->sortOrder = 1;
    button(win, "Next", {0, 0}, {200, 200}, winClicks);
    GameObject* home = widget(canvas, "HomePanel", {0, 0}, {1080, 1920});
    button(home, "Go", {0, 0}, {200, 200}, homeClicks);
    tap(atCanvas({0, 0}));
    EXPECT_EQ(winClicks, 1);
    EXPECT_EQ(homeClicks, 0);
}

struct GestureCase {
    const char* name;
    Vec2 pressAt, dragTo, releaseAt;
    int clicks;
};

TEST_F(PointerTest, AButtonClicksOnlyWhenThePressBeganAndEndsOverIt) {
    // The button reaches 100 units from its centre, so (99, 99) is just inside its corner.
    const Vec2 on = atCanvas({0, 0}), off = atCanvas({400, 400}), edge = atCanvas({99, 99});
    const GestureCase cases[] = {
        {"tap", on, on, on, 1},
        {"tap at the edge", edge, edge, edge, 1},
        {"dragged off and released off", on, off, off, 0},
        {"dragged off and back on", on, off, on, 1},
        {"pressed beside it, released on it", off, on, on, 0},
    };
    for (const GestureCase& c : cases) {
        // The button's listener keeps a reference to this counter, so the button is destroyed at
        // the end of each round, before the counter goes out of scope. That also keeps the buttons
        // from piling up on one another.
        int clicks = 0;
        Button* go = button(canvas, "Go", {0, 0}, {200, 200}, clicks);
        press(c.pressAt);
        move(c.dragTo);
        release(c.releaseAt);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        destroyImmediate(go->gameObject());
    }
}

TEST_F(PointerTest, AHeldButtonLooksPressedWhileThePointerIsOverIt) {
    int clicks = 0;
    Button* go = button(canvas, "Go", {0, 0}, {200, 200}, clicks);
    press(atCanvas({0, 0}));
    EXPECT_EQ(ui.heldButton(), go);
    EXPECT_TRUE(ui.heldButtonLooksPressed());
    // Drawn scaled down about its pivot; hit testing keeps the full size.
    const CanvasLayout drawn({1080, 1920}, go);
    const PlacedWidget* placed = drawn.find(go->gameObject());
    EXPECT_NEAR(placed->screenPoint(placed->max).x - placed->screenPoint(placed->min).x, 200 * go->pressedScale, 1e-3f);
    // Without this, a scale of 1 would satisfy the width check above and prove nothing.
    EXPECT_LT(go->pressedScale, 1.0f);

    // Leaving the button changes its look but does not end the hold, so coming back restores the
    // look and the release still clicks.
    move(atCanvas({400, 0}));
    EXPECT_FALSE(ui.heldButtonLooksPressed());
    move(atCanvas({10, 0}));
    EXPECT_TRUE(ui.heldButtonLooksPressed());
    release(atCanvas({10, 0}));
    EXPECT_EQ(ui.heldButton(), nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, LabelsLetPressesThroughToTheirButtonAndCoversBlockIt) {
    int clicks = 0;
    Button* turn = button(canvas, "TurnInOrOut", {0, 0}, {300, 120}, clicks);
    GameObject* caption = widget(turn->gameObject(), "Caption", {0, 0}, {300, 120});
    caption->addComponent<Text>()->setText("轿车模式");
    image(caption, "Icon", {-100, 0}, {60, 60});  // a picture inside the button still counts as the button
    tap(atCanvas({0, 0}));
    // The press hits the icon, which has no button of its own, and goes up through the caption to
    // the button that contains both.
    tap(atCanvas({-100, 0}));
    EXPECT_EQ(clicks, 2);

    // A lock mark above the switch catches the press, and nothing gets it.
    GameObject* lock = image(canvas, "BtnNo", {0, 0}, {300, 120})->gameObject();
    // The lock is a sibling with no button among its ancestors, so the press stops there and does
    // not reach the switch or the level.
    tap(atCanvas({0, 0}));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(level->downs, 0);
    lock->setActive(false);
    tap(atCanvas({0, 0}));
    EXPECT_EQ(clicks, 3);

    // As the switch's own child, a cover blocks it with a button of its own.
    Image* childLock = image(turn->gameObject(), "ChildLock", {0, 0}, {300, 120});
    // The nearest button upwards from the cover is now its own, which refuses the click. Without
    // it the press would go on to the switch, as it did from the icon.
    childLock->gameObject()->addComponent<Button>()->interactable = false;
    tap(atCanvas({0, 0}));
    EXPECT_EQ(clicks, 3);
}

TEST_F(PointerTest, ANonInteractableButtonTakesThePressButNeverClicks) {
    int clicks = 0;
    Button* go = button(canvas, "Go", {0, 0}, {200, 200}, clicks);
    go->gameObject()->getComponent<Image>()->setEnabled(false);  // its own rect still counts
    go->interactable = false;
    tap(atCanvas({0, 0}));
    EXPECT_EQ(clicks, 0);
    // The press is swallowed: neither the level nor the button gets it, and no button counts as
    // held.
    EXPECT_EQ(level->downs, 0);
    EXPECT_EQ(ui.heldButton(), nullptr);

    go->interactable = true;
    tap(atCanvas({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, AButtonHiddenOrDestroyedWhileHeldDoesNotClick) {
    int clicks = 0;
    Button* go = button(canvas, "Go", {0, 0}, {200, 200}, clicks);
    press(atCanvas({0, 0}));
    go->gameObject()->setActive(false);
    release(atCanvas({0, 0}));
    EXPECT_EQ(clicks, 0);

    go->gameObject()->setActive(true);
    press(atCanvas({0, 0}));
    // From here on `go` points to a destroyed component and must not be used.
    destroyImmediate(go->gameObject());
    release(atCanvas({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(level->ups, 0);  // the release belonged to the widget layer
}

TEST_F(PointerTest, AHandlerThatHidesItsOwnButtonRunsOnce) {
    int clicks = 0;
    Button* go = button(canvas, "Go", {0, 0}, {200, 200}, clicks);
    // Runs after the counting listener that button() added first, so the click is counted before
    // the button disappears.
    go->addClickListener([go] { go->gameObject()->setActive(false); });
    tap(atCanvas({0, 0}));
    tap(atCanvas({0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(level->downs, 1);  // the second press found no widget
}

TEST_F(PointerTest, WidgetsAreFoundWhereTheyAreDrawnOnOtherScreens) {
    Screen::setSize(1536, 2048);
    int clicks = 0;
    Button* corner = button(canvas, "Bulb", {-60, -60}, {100, 100}, clicks);
    WidgetRect* rect = corner->gameObject()->getComponent<WidgetRect>();
    // The pivot stays in the middle, so the button's centre is 60 units in from the top-right
    // corner: 64 px at this factor, or about (1472, 1984).
    rect->anchorMin = rect->anchorMax = {1, 1};
    const std::optional<Vec2> center = UISystem::screenCenterOf(corner->gameObject());
    ASSERT_TRUE(center);
    const float factor = 2048.0f / 1920.0f;
    EXPECT_NEAR(center->x, 1536 - 60 * factor, 1e-2f);
    EXPECT_NEAR(center->y, 2048 - 60 * factor, 1e-2f);
    // Uses the reported point directly, because atCanvas is meant for the 1080x1920 screen.
    tap(*center);
    EXPECT_EQ(clicks, 1);
    // An object that is not a widget has no screen centre, and the optional comes back empty.
    EXPECT_FALSE(UISystem::screenCenterOf(level->gameObject()));
}

}  // namespace
}  // namespace engine::ui::test
