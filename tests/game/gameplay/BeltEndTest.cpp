#include <gtest/gtest.h>

#include "engine/assets/ObjectPath.h"
#include "engine/core/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rope.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

// A belt end as the shipped parts have it (a kinematic body on the layer
// "BeltEnd", its rope, simulated, 3.5 m long from an anchor at (-2, -1, 0)), a buckle on
// the layer "Buckle" at (1, -1, 0), and a loose 30 kg crate resting on a
// floor between them, in the plane the end is dragged in; a second buckle
// beside the crate, 0.9 m nearer the camera. Both buckles reach 1 m either
// side of their depth, as a truck's ratchets reach the plane of a strap's hook.
class BeltEndTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        assets.write("Prefabs/Level/Ends.json", R"({"name": "Ends", "children": [
            {"name": "Belt", "components": [{"type": "RopeSolver"}, {"type": "Rope", "fields": {"anchor": "Belt/Anchor", "freeEnd": "Belt/End", "length": 3.5}}],
             "children": [
               {"name": "Anchor", "position": [-2, -1, 0]},
               {"name": "End", "tag": "Belt", "layer": "BeltEnd", "position": [-1.5, -0.6, 0],
                "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                               {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
                               {"type": "BeltDrag", "fields": {"_riloRope": "Belt"}}]}]},
            {"name": "Floor", "position": [0, -1.6, 0], "components": [{"type": "BoxCollider", "fields": {"size": [8, 0.2, 4]}}]},
            {"name": "Crate", "position": [-0.5, -1.2, 0],
             "components": [{"type": "Rigidbody", "fields": {"mass": 30}}, {"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.6]}}]},
            {"name": "Buckle", "layer": "Buckle", "position": [1, -1, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 2], "isTrigger": true}},
                            {"type": "BucklesTrigger"}]},
            {"name": "Side", "layer": "Buckle", "position": [-1, -1.2, -0.9],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 2], "isTrigger": true}},
                            {"type": "BucklesTrigger"}]}
        ]})");
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Ends"}, {"Ends"}));
        LevelService::Instance()->Init();
        place();
    }

    // The level placed afresh; the crate settles on the floor.
    void place() {
        LevelService::Instance()->LoadLevel(false);
        level = LevelService::Instance()->CurLevelGo();
        runSeconds(1);
        crateAtRest = crate()->position();
    }

    engine::GameObject* child(const std::string& path) const { return engine::findChildByPath(level, path); }
    engine::Rope* rope() const { return child("Belt")->getComponent<engine::Rope>(); }
    // How far the rope's farthest point lies from where it lay in `before`.
    float ropeMovedFrom(const std::vector<engine::Vec3>& before) const {
        const std::vector<engine::Vec3>& now = rope()->points();
        if (now.size() != before.size()) return 1e9f;
        float most = 0;
        for (size_t i = 0; i < now.size(); ++i) most = std::max(most, glm::length(now[i] - before[i]));
        return most;
    }
    engine::Transform* end() const { return child("Belt/End")->transform(); }
    engine::Rigidbody* crate() const { return child("Crate")->getComponent<engine::Rigidbody>(); }
    BucklesTrigger* buckle(const char* name = "Buckle") const { return child(name)->getComponent<BucklesTrigger>(); }
    float crateMoved() const { return glm::length(crate()->position() - crateAtRest); }

    engine::Vec2 screenOf(const engine::Vec3& world) const {
        return engine::Vec2(engine::Camera::main()->worldToScreenPoint(world));
    }
    void pointer(engine::PointerEvent::Type type, const engine::Vec3& at) {
        engine::Input::queuePointer(type, screenOf(at));
        step();
    }
    // The end carried to `to` in `frames` frames, the straight way.
    void drag(const engine::Vec3& to, int frames) {
        const engine::Vec3 from = end()->position();
        pointer(engine::PointerEvent::Type::Press, from);
        moveTo(to, frames);
    }
    // The held pointer moved on to `to` (at the end's depth) in `frames` frames.
    void moveTo(engine::Vec3 to, int frames) {
        to.z = end()->position().z;
        const engine::Vec3 from = end()->position();
        for (int i = 1; i <= frames; ++i)
            pointer(engine::PointerEvent::Type::Move, glm::mix(from, to, float(i) / float(frames)));
    }
    // From where the end is the straight way onto the buckle at (1, -1),
    // let go there; then the belt takes up its slack.
    void dragOntoTheBuckle() {
        pointer(engine::PointerEvent::Type::Press, end()->position());
        moveTo({1, -1, 0}, 20);
        pointer(engine::PointerEvent::Type::Release, end()->position());
        runSeconds(0.5);
    }

    engine::GameObject* level = nullptr;
    engine::Vec3 crateAtRest{0};
};

TEST_F(BeltEndTest, AHeldEndDraggedThroughTheCrateDoesNotPushIt) {
    drag({1, -1.1f, 0}, 3);  // through the crate at 35 m/s
    EXPECT_LT(crateMoved(), 0.02f);
    pointer(engine::PointerEvent::Type::Release, end()->position());
    EXPECT_TRUE(buckle()->_isUsed) << "buckles still see the end";
}

TEST_F(BeltEndTest, AnEndGlidingBackThroughTheCrateKnocksNothing) {
    drag({1.2f, -1.2f, 0}, 10);
    pointer(engine::PointerEvent::Type::Move, {0.4f, -1.2f, 0});  // off the buckle, past the crate
    pointer(engine::PointerEvent::Type::Release, {0.4f, -1.2f, 0});
    runSeconds(0.5);
    EXPECT_TRUE(engine::nearlyEqual(end()->position(), {-1.5f, -0.6f, 0}, 1e-3f)) << "back where it started";
    EXPECT_LT(crateMoved(), 0.02f);
}

// A fumble winds the rope round the crate (its end went through it, the
// rope could not); once the end is back home the belt lies as it did before
// it was first taken, whatever the end did on the way.
TEST_F(BeltEndTest, AnEndBackHomeLeavesItsRopeAsItLayUntouched) {
    runSeconds(2);  // the rope comes to rest
    const std::vector<engine::Vec3> untouched = rope()->points();
    for (const engine::Vec3 past : {engine::Vec3(0.4f, -1.25f, 0), engine::Vec3(0.3f, -0.8f, 0)}) {
        drag(past, 2);  // through the crate, off the buckle
        pointer(engine::PointerEvent::Type::Release, past);
        ASSERT_GT(ropeMovedFrom(untouched), 0.2f) << "the fumble moved the rope";
        runSeconds(0.5);
        EXPECT_TRUE(engine::nearlyEqual(end()->position(), {-1.5f, -0.6f, 0}, 1e-3f)) << "back where it started";
        EXPECT_LT(ropeMovedFrom(untouched), 0.01f);
    }
    EXPECT_LT(crateMoved(), 0.02f);
}

// The same drag onto the buckle, once from home and once from the buckle
// beside the crate, nearer the camera. From there the end keeps that depth
// while it is dragged and passes in front of the crate, where its rope
// would follow; from home it slides over the crate. Plugged, the belt lies
// over the crate both times, as laid from home.
TEST_F(BeltEndTest, AnEndMovedFromOneBuckleToAnotherLiesAsIfDraggedThereFromHome) {
    dragOntoTheBuckle();
    ASSERT_TRUE(buckle()->_isUsed);
    const std::vector<engine::Vec3> fromHome = rope()->points();
    float highest = -10;
    for (const engine::Vec3& p : fromHome) highest = std::max(highest, p.y);
    ASSERT_GT(highest, -0.9f) << "over the crate's top";

    place();
    drag({-1, -1.2f, 0}, 10);
    pointer(engine::PointerEvent::Type::Release, end()->position());
    ASSERT_TRUE(buckle("Side")->_isUsed);
    runSeconds(0.5);
    dragOntoTheBuckle();
    ASSERT_TRUE(buckle()->_isUsed);
    ASSERT_FALSE(buckle("Side")->_isUsed);
    EXPECT_LT(ropeMovedFrom(fromHome), 0.05f);
    EXPECT_LT(crateMoved(), 0.02f);
}

TEST_F(BeltEndTest, TheEndStopsWhereItsRopeReaches) {
    drag({6, -1, 0}, 10);
    EXPECT_NEAR(glm::length(end()->position() - engine::Vec3(-2, -1, 0)), 3.5f, 1e-3f);
    EXPECT_NEAR(end()->position().y, -1.0f, 1e-3f) << "on the way to the pointer";
    pointer(engine::PointerEvent::Type::Move, {-1, 0, 0});
    EXPECT_TRUE(engine::nearlyEqual(end()->position(), {-1, 0, 0}, 1e-3f)) << "within reach it follows the pointer";
    pointer(engine::PointerEvent::Type::Release, {-1, 0, 0});
}

}  // namespace
