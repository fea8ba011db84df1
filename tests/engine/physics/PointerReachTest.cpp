#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vec2;

// A camera 10 m in front of the origin, looking at it: 1 m there is about
// 166 pixels of the 1080x1920 screen, so a 0.2 m box is 33 pixels across.
class PointerReachTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        engine::Screen::setSize(1080, 1920);
        GameObject* eye = GameObject::create("Camera");
        eye->setTag("MainCamera");
        camera = eye->addComponent<engine::Camera>();
        eye->transform()->setPosition({0, 0, -10});
    }

    GameObject* target(const char* name, Vec3 position, float reach = 0.05f) {
        GameObject* o = box(name, position, Vec3(0.2f));
        o->getComponent<engine::BoxCollider>()->pointerReach = reach;
        return o;
    }
    // The target's outline on the screen (it faces the camera squarely).
    Vec2 edgeMin(const Vec3& centre) const {
        return Vec2(camera->worldToScreenPoint(centre + Vec3(0.1f, -0.1f, -0.1f)));
    }
    Vec2 edgeMax(const Vec3& centre) const {
        return Vec2(camera->worldToScreenPoint(centre + Vec3(-0.1f, 0.1f, -0.1f)));
    }
    GameObject* pick(Vec2 at) const { return engine::PhysicsWorld::get().pickObject(at); }

    engine::Camera* camera = nullptr;
};

TEST_F(PointerReachTest, APressWithinTheReachOfTheOutlinePicksAndOneBeyondDoesNot) {
    GameObject* hook = target("Hook", {0, 0, 0});
    const Vec2 lo = edgeMin({0, 0, 0}), hi = edgeMax({0, 0, 0});
    const float reach = 0.05f * 1080;  // 54 pixels
    const struct {
        const char* where;
        Vec2 at;
        bool picked;
    } cases[] = {
        {"on it", (lo + hi) * 0.5f, true},
        {"48 px right of its edge", {hi.x + 48, (lo.y + hi.y) / 2}, true},
        {"48 px left", {lo.x - 48, (lo.y + hi.y) / 2}, true},
        {"48 px above", {(lo.x + hi.x) / 2, hi.y + 48}, true},
        {"48 px below", {(lo.x + hi.x) / 2, lo.y - 48}, true},
        {"34 px off a corner both ways", {hi.x + 34, hi.y + 34}, true},
        {"just past the reach to the right", {hi.x + reach + 3, (lo.y + hi.y) / 2}, false},
        {"40 px off a corner both ways", {hi.x + 40, hi.y + 40}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(pick(c.at), c.picked ? hook : nullptr) << c.where;

    hook->getComponent<engine::BoxCollider>()->pointerReach = 0;
    EXPECT_EQ(pick({hi.x + 20, (lo.y + hi.y) / 2}), nullptr) << "without a reach only presses on it count";
}

TEST_F(PointerReachTest, AReachBeatsWhatIsPressedBesideItButNotWhatHidesIt) {
    GameObject* hook = target("Hook", {0, 0, 0});
    // A crate it lies on: the press lands on the crate, the hook answers.
    GameObject* crate = box("Crate", {0, -0.6f, 0}, Vec3(1.0f));
    const Vec2 lo = edgeMin({0, 0, 0}), hi = edgeMax({0, 0, 0});
    ASSERT_EQ(pick({(lo.x + hi.x) / 2, lo.y - 30}), hook);
    EXPECT_EQ(pick({(lo.x + hi.x) / 2, lo.y - 120}), crate) << "far below, the crate keeps the press";

    // A wall between the camera and the hook: what cannot be seen is not grabbed.
    GameObject* wall = box("Wall", {0, 0, -2}, {0.6f, 0.6f, 0.1f});
    EXPECT_EQ(pick((lo + hi) * 0.5f + Vec2(40, 0)), wall);
    engine::destroyImmediate(wall);
    EXPECT_EQ(pick((lo + hi) * 0.5f + Vec2(40, 0)), hook);
}

TEST_F(PointerReachTest, AnEndHalfBehindARailAnswersAPressOnItsHiddenMiddle) {
    // A plugged hook behind a deck rail: the rail hides its middle, its top shows.
    GameObject* hook = target("Hook", {0, 0, 0});
    GameObject* rail = box("Rail", {0, -0.24f, -1}, {0.6f, 0.52f, 0.1f});
    const Vec2 middle = (edgeMin({0, 0, 0}) + edgeMax({0, 0, 0})) * 0.5f;
    EXPECT_EQ(pick(middle), hook);
    // A rail that hides it whole keeps the press.
    engine::destroyImmediate(rail);
    GameObject* high = box("HighRail", {0, 0, -1}, {0.6f, 0.52f, 0.1f});
    EXPECT_EQ(pick(middle), high);
}

TEST_F(PointerReachTest, BetweenTwoReachesTheNearerOutlineWins) {
    GameObject* left = target("Left", {0.25f, 0, 0});
    GameObject* right = target("Right", {-0.25f, 0, 0});
    const float middle = camera->worldToScreenPoint({0, 0, -0.1f}).x;
    EXPECT_EQ(pick({middle - 10, 960}), left);
    EXPECT_EQ(pick({middle + 10, 960}), right);
}

}  // namespace
}  // namespace physics_test
