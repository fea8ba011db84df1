/*
 * Plays one in-car level built from a template and checks what its LevelController gathers,
 * releases and shows. LevelService places the level and creates the controller, which collects
 * dummies, rope solvers and buckles once; the later steps work on those lists. StartMove frees the
 * dummies, and the brake five seconds on moves dummies and cargo up to the car, which changes
 * their paths. The hint tests call ShowBuckTX directly and follow the head colours over time.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/ObjectPath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RopeSolver.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/CarInsideGoodsController.h"
#include "game/gameplay/Dummy.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/TXColor.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

// An in-car level: a turned car with a seated dummy and one that is switched
// off, a cargo group (a box with a lid, a switched-off box, a label without a
// body, another box), a rope solver, and three buckles, two with a hint.
// Bodies float (no gravity), so only what the game does to them moves them.
constexpr const char* kCarLevel = R"({"name": "Car", "rotation": [0, 30, 0],
  "components": [{"type": "CarInsideController"}],
  "children": [
    {"name": "Seats", "position": [0.5, 0.4, 0], "rotation": [0, 0, 10], "children": [
      {"name": "Dummy1", "position": [0, 0.6, 0.2], "components": [{"type": "Dummy"},
         {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
         {"type": "BoxCollider", "fields": {"size": [0.3, 0.5, 0.2]}}],
       "children": [{"name": "Head", "position": [0, 0.4, 0], "components": [
         {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
         {"type": "SphereCollider", "fields": {"radius": 0.1}}]}]},
      {"name": "Dummy2", "active": false, "position": [0.6, 0.6, 0.2], "components": [{"type": "Dummy"},
         {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
         {"type": "BoxCollider", "fields": {"size": [0.3, 0.5, 0.2]}}]}]},
    {"name": "Boot", "position": [0, 0.5, -1.5], "children": [
      {"name": "Goods", "position": [0, 0.1, 0], "components": [{"type": "CarInsideGoodsController"}], "children": [
        {"name": "Box1", "position": [-0.5, 0, 0], "components": [
           {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
           {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}],
         "children": [{"name": "Lid", "position": [0, 0.2, 0], "components": [
           {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
           {"type": "BoxCollider", "fields": {"size": [0.3, 0.05, 0.3]}}]}]},
        {"name": "Box2", "active": false, "components": [
           {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
           {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]},
        {"name": "Label"},
        {"name": "Box3", "position": [0.5, 0, 0], "components": [
           {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
           {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]}]}]},
    {"name": "Belts", "components": [{"type": "RopeSolver"}]},
    {"name": "Hints", "position": [0, 5, 0], "children": [
      {"name": "Red", "components": [{"type": "TXColor", "fields": {"Color": [1, 0, 0, 1]}}]},
      {"name": "Blue", "components": [{"type": "TXColor", "fields": {"Color": [0, 0, 1, 1]}}]}]},
    {"name": "Buckle1", "position": [-1, 1, 1], "components": [
       {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2], "isTrigger": true}},
       {"type": "BucklesTrigger", "fields": {"TX": "Hints/Red", "Header": "Buckle1/Head"}}],
     "children": [{"name": "Head", "components": [{"type": "MeshRenderer"}]}]},
    {"name": "Buckle2", "position": [0, 1, 1], "components": [
       {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2], "isTrigger": true}},
       {"type": "BucklesTrigger", "fields": {"TX": "Hints/Blue", "Header": "Buckle2/Head"}}],
     "children": [{"name": "Head", "components": [{"type": "MeshRenderer"}]}]},
    {"name": "Buckle3", "position": [1, 1, 1], "components": [
       {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2], "isTrigger": true}},
       {"type": "BucklesTrigger", "fields": {"Header": "Buckle3/Head"}}],
     "children": [{"name": "Head", "components": [{"type": "MeshRenderer"}]}]}]})";

// Looks objects up by their path below the placed car, so a path is also a statement about the
// hierarchy: "Seats/Dummy1" stops resolving once the dummy is detached and becomes "Dummy1".
class LevelControllerTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        assets.write("Prefabs/Level/Car.json", kCarLevel);
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Car"}, {"Car"}));
        // The mode is set before the level is placed, so the player record and the argument of
        // LoadLevel agree on in-car.
        PlayerData::Instance()->SetIsInCar(true);
        LevelService::Instance()->Init();
        LevelService::Instance()->LoadLevel(true);
        level = LevelService::Instance()->CurLevelGo();
        // Borrowed from LevelService, as is the level object; loading another level in a test
        // would call for fetching both again.
        controller = LevelService::Instance()->_levelController.get();
        step(2);  // the home panel opens, the mover starts
    }

    // Gives null for a path that does not resolve; get() below turns that into a test failure.
    engine::GameObject* find(const std::string& path) const { return engine::findChildByPath(level, path); }
    // The object at `path`, or a failure naming the path (and a fresh object, so the test goes on).
    engine::GameObject* get(const std::string& path) const {
        if (engine::GameObject* o = find(path)) return o;
        // ADD_FAILURE records the failure and carries on. The ASSERT macros return without a
        // value, so they cannot be used in a function that returns a pointer.
        ADD_FAILURE() << "no object at " << path;
        return engine::GameObject::create("missing " + path);
    }
    bool kinematic(const std::string& path) const {
        const auto* body = get(path)->getComponent<engine::Rigidbody>();
        // The comma expression reports a missing body and still yields a bool. The false it
        // returns is only a filler, since the test has failed by then.
        return body ? body->isKinematic : (ADD_FAILURE() << path << " has no body", false);
    }
    engine::Transform* parentOf(const std::string& path) const { return get(path)->transform()->parent(); }
    // Relies on the buckle having a child called Head with a MeshRenderer, as the three in the
    // template do.
    engine::Color headColour(const std::string& buckle) const {
        return get(buckle + "/Head")->getComponent<engine::MeshRenderer>()->material()->color();
    }

    engine::GameObject* level = nullptr;
    LevelController* controller = nullptr;
};

// A one-second linear blink changes a channel by at most 1 / 50 = 0.02 per frame, so the tolerance
// allows for about one frame of timing difference.
void expectColour(const engine::Color& got, const engine::Color& wanted, const char* when) {
    EXPECT_NEAR(got.r, wanted.r, 0.02f) << when;
    EXPECT_NEAR(got.g, wanted.g, 0.02f) << when;
    EXPECT_NEAR(got.b, wanted.b, 0.02f) << when;
    EXPECT_NEAR(got.a, wanted.a, 0.02f) << when;
}

TEST_F(LevelControllerTest, GathersWhatIsActiveWhenTheLevelIsPlaced) {
    ASSERT_NE(controller, nullptr);
    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(controller->_dummies.size(), 1u) << "the switched-off dummy is not gathered";
    EXPECT_EQ(controller->_dummies[0]->gameObject(), get("Seats/Dummy1"));
    EXPECT_EQ(controller->_riloSolvers.size(), 1u);
    EXPECT_EQ(controller->_bucklesTriggers.size(), 3u);
    EXPECT_EQ(get("Seats/Dummy1")->getComponent<Dummy>()->_rigidbodies.size(), 2u) << "its own body and the head's";
    auto* goods = get("Boot/Goods")->getComponent<CarInsideGoodsController>();
    // The list follows the order of the direct children, and the label keeps its place as a null
    // entry at index 1. Code that walks the list therefore has to skip nulls. The lid is a
    // grandchild and gets no entry.
    ASSERT_EQ(goods->_goodsList.size(), 3u) << "Box1, the label (no body) and Box3; not the switched-off Box2";
    EXPECT_EQ(goods->_goodsList[1].get(), nullptr);
}

// Go lets the gathered dummy go; the brake at 5 s detaches the dummy and the
// active cargo from the car (kept where they are) and lets the cargo go.
// What was switched off when the level was placed stays as it was, even
// switched on later; a body below a piece of cargo is not a piece itself.
TEST_F(LevelControllerTest, TheRunReleasesTheDummiesAndTheBrakeDetachesThemAndTheCargo) {
    get("Seats/Dummy2")->setActive(true);
    get("Boot/Goods/Box2")->setActive(true);
    // Gives the objects just switched on a frame to start, so that their staying untouched below
    // is not merely because they had not woken up yet.
    step();
    LevelService::Instance()->StartMove();
    // Checked without a frame in between: StartMove itself has to release the bodies, the head's
    // along with the dummy's own.
    EXPECT_FALSE(kinematic("Seats/Dummy1"));
    EXPECT_FALSE(kinematic("Seats/Dummy1/Head"));
    EXPECT_TRUE(kinematic("Seats/Dummy2"));
    EXPECT_TRUE(kinematic("Boot/Goods/Box1")) << "cargo waits for the brake";
    EXPECT_FALSE(controller->_riloSolvers[0]->enabled());

    // Stops at 4.9 s, just short of the brake at 5 s; the next 0.2 s reach 5.1 s and cross it. The
    // pair pins the detaching to the brake and not to Go.
    runSeconds(4.9);
    EXPECT_EQ(parentOf("Seats/Dummy1"), get("Seats")->transform());
    runSeconds(0.2);
    engine::Transform* car = level->transform();
    // Dummy1 sat under Seats, whose parent is the car, so it rises one level.
    EXPECT_EQ(parentOf("Dummy1"), car) << "to the parent of its parent";
    EXPECT_EQ(parentOf("Seats/Dummy2"), get("Seats")->transform());
    // The short paths resolve only if the boxes have left both Goods and Boot and hang directly
    // under the car, so this checks the new parent as well as the release.
    for (const char* box : {"Box1", "Box3"}) EXPECT_FALSE(kinematic(box)) << box;
    // The lid moved along as a child of Box1, but only the bodies in the goods list are released.
    EXPECT_TRUE(kinematic("Box1/Lid"));
    EXPECT_TRUE(kinematic("Boot/Goods/Box2"));
    EXPECT_NE(find("Boot/Goods/Label"), nullptr) << "no body: nothing to detach";
}

TEST_F(LevelControllerTest, DetachingKeepsEveryWorldPose) {
    auto* goods = get("Boot/Goods")->getComponent<CarInsideGoodsController>();
    // Paired by index with the paths in `after`: the same three objects before and after they
    // change parents.
    const char* moved[] = {"Seats/Dummy1", "Boot/Goods/Box1", "Boot/Goods/Box3"};
    engine::Vec3 positions[3];
    engine::Quat rotations[3];
    for (int i = 0; i < 3; ++i) {
        positions[i] = get(moved[i])->transform()->position();
        rotations[i] = get(moved[i])->transform()->rotation();
    }
    // Both halves of the brake are called directly and no frame is stepped afterwards, so neither
    // driving nor physics can move anything. A change of pose could only come from the change of
    // parent. The car is turned by 30 degrees and Seats by 10, so keeping the local pose instead
    // would show.
    controller->DummyReadyToShake();
    goods->ReadyToShake();
    const char* after[] = {"Dummy1", "Box1", "Box3"};
    for (int i = 0; i < 3; ++i) {
        const engine::Transform* t = get(after[i])->transform();
        EXPECT_TRUE(engine::nearlyEqual(t->position(), positions[i], 1e-5f)) << after[i];
        // A quaternion and its negative describe the same rotation, hence the absolute value; 1
        // means equal.
        EXPECT_NEAR(std::abs(glm::dot(t->rotation(), rotations[i])), 1, 1e-5f) << after[i];
    }
}

// The hint: each buckle with a hint object gets a switched-off copy of it
// beside it and its head blinks, linearly, to the hint's colour and back
// every second, without end; a buckle without one is left alone.
TEST_F(LevelControllerTest, TheHintBlinksEachBuckleThatHasAHintInItsOwnColour) {
    const size_t childrenBefore = get("Buckle3")->transform()->childCount();
    // White is the colour the heads start with, as the template sets none. Pink is halfway from
    // white to red: green and blue go from 1 to 0 and pass 0.5.
    const engine::Color white{1, 1, 1, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1}, pink{1, 0.5f, 0.5f, 1};
    controller->ShowBuckTX();
    for (const char* buckle : {"Buckle1", "Buckle2"}) {
        ASSERT_EQ(get(buckle)->transform()->childCount(), 2u) << buckle << ": its head and the copy";
        // Child 0 is the head from the template; the copy is appended after it.
        engine::Transform* copy = get(buckle)->transform()->child(1);
        EXPECT_FALSE(copy->gameObject()->activeSelf()) << buckle;
        EXPECT_NE(copy->gameObject()->getComponent<TXColor>(), nullptr) << buckle;
        // Measured from the buckle. The Hints group stands 5 above the car, and none of that
        // height may carry over to the copy.
        EXPECT_TRUE(engine::nearlyEqual(copy->localPosition(), {-1.3f, 0, 0}, 1e-5f)) << buckle;
    }
    EXPECT_EQ(get("Buckle3")->transform()->childCount(), childrenBefore);

    // Frames add up from row to row, so the order of the samples matters: with 50 frames to the
    // second the rows look at 0, 0.5, 1, 1, 1.5, 2, 3 and 3 s. A row with 0 frames looks at
    // another buckle at the same moment.
    struct Sample {
        int frames;  // stepped before looking
        const char* buckle;
        engine::Color colour;
        const char* when;
    };
    // Buckle3 is checked at 3 s, when Buckle1 is fully red, so a head that blinked by mistake
    // would be far from white.
    const Sample samples[] = {
        {0, "Buckle1", white, "at the start"},    {25, "Buckle1", pink, "half a second in"},
        {25, "Buckle1", red, "at one second"},    {0, "Buckle2", blue, "at one second"},
        {25, "Buckle1", pink, "on the way back"}, {25, "Buckle1", white, "back at two seconds"},
        {50, "Buckle1", red, "and again"},        {0, "Buckle3", white, "no hint, no blink"},
    };
    for (const Sample& sample : samples) {
        step(sample.frames);
        expectColour(headColour(sample.buckle), sample.colour, sample.when);
    }
}

// Copies pile up: a second call neither replaces nor reuses the first one's copy, so the buckle
// goes from one child to three.
TEST_F(LevelControllerTest, ASecondHintAddsASecondCopy) {
    const size_t before = get("Buckle1")->transform()->childCount();
    controller->ShowBuckTX();
    controller->ShowBuckTX();
    EXPECT_EQ(get("Buckle1")->transform()->childCount(), before + 2);
}

}  // namespace
