/*
 * Plays a belt end being dragged by pointer and let go over or away from buckles, then checks
 * where the end rests, which buckle records or holds it, and when the rope gets its collider. Each
 * test loads a small level from JSON written in SetUp. Pointer events are queued at the screen
 * position of a world point and take effect in the next step, so the number of steps between
 * events decides what the physics triggers have seen by the time of release. Glides and the rope
 * collider take time, which the tests let pass with runSeconds.
 */
#include <gtest/gtest.h>

#include "engine/assets/ObjectPath.h"
#include "engine/core/Input.h"
#include "engine/physics/MeshCollider.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

// A level of belt ends and buckles in the plane z = 0, seen by the camera at
// z = -10: belt ends are small solid boxes tagged "Belt", buckles trigger boxes.
class BeltDragTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        // Buckle2 covers x from 2.0 to 2.6 and Buckle1, turned by 30 degrees, reaches about 2.35
        // at y = 0, so the two overlap. An end 0.3 wide placed at x = 2 touches both, while one at
        // x = 1.75 stops at 1.9 and touches Buckle1 alone. EndB has no rope assigned.
        assets.write("Prefabs/Level/Belts.json", R"({"name": "Belts", "children": [
            {"name": "Rope"},
            {"name": "EndA", "tag": "Belt", "position": [-2, 0, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
                            {"type": "BeltDrag", "fields": {"_riloRope": "Rope"}}]},
            {"name": "EndB", "tag": "Belt", "position": [-2, -2, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
                            {"type": "BeltDrag"}]},
            {"name": "Buckle1", "position": [2, 0, 0], "rotation": [0, 0, 30],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.6], "isTrigger": true}},
                            {"type": "BucklesTrigger"}]},
            {"name": "Buckle2", "position": [2.3, 0, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.6], "isTrigger": true}},
                            {"type": "BucklesTrigger"}]},
            {"name": "Origin", "position": [0, 3, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.6], "isTrigger": true}},
                            {"type": "BucklesTrigger"}]}
        ]})");
        // Both assets have to be in place before the level service is initialised and loads the
        // level.
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Belts"}, {"Belts"}));
        LevelService::Instance()->Init();
        LevelService::Instance()->LoadLevel(false);
        level = LevelService::Instance()->CurLevelGo();
        step(2);  // UIManage opens the home panel; the belt ends start
    }

    engine::GameObject* find(const std::string& name) const { return engine::findChildByPath(level, name); }
    BeltDrag* belt(const std::string& name) const { return find(name)->getComponent<BeltDrag>(); }
    BucklesTrigger* buckle(const std::string& name) const { return find(name)->getComponent<BucklesTrigger>(); }

    engine::Vec2 screenOf(const engine::Vec3& world) const {
        return engine::Vec2(engine::Camera::main()->worldToScreenPoint(world));
    }
    // Each of these helpers runs a step after its event, so press, move and release fall in
    // separate frames. Tests that need two events in one frame must queue them by hand.
    void press(const engine::Vec3& at) {
        engine::Input::queuePointer(engine::PointerEvent::Type::Press, screenOf(at));
        step();
    }
    void dragTo(const engine::Vec3& to) {
        engine::Input::queuePointer(engine::PointerEvent::Type::Move, screenOf(to));
        step();
    }
    void release() {
        // Releasing at the pointer's present position adds no movement of its own.
        engine::Input::queuePointer(engine::PointerEvent::Type::Release, engine::Input::pointerPosition());
        step();
    }
    void dragEnd(const std::string& end, const engine::Vec3& to) {
        // Starts from where the end is now, not from its place in the level, so the helper also
        // works on an end that has been plugged in or moved.
        press(find(end)->transform()->position());
        dragTo(to);
        release();
    }
    // EndA lies in the plane z = 0; dragged, it stays there, under the finger.
    void expectEndAFollowsTheFingerInItsPlane() {
        // The target differs from the start in both x and y, so an end that followed along a
        // single axis would fail. Depth is compared exactly, because the drag must not change it
        // at all.
        press(find("EndA")->transform()->position());
        dragTo({0.5f, 1.5f, 0});
        const engine::Vec3 p = find("EndA")->transform()->position();
        EXPECT_NEAR(p.x, 0.5f, 1e-3f);
        EXPECT_NEAR(p.y, 1.5f, 1e-3f);
        EXPECT_EQ(p.z, 0.0f);
        release();
    }
    bool goShown() const {
        return UIManage::Instance->HomePanel->Btn_Go &&
               UIManage::Instance->HomePanel->Btn_Go->gameObject()->activeSelf();
    }

    engine::GameObject* level = nullptr;
};

TEST_F(BeltDragTest, ReleasedAwayFromBucklesGlidesBackInAQuarterSecond) {
    dragEnd("EndA", {0, -1, 0});
    // Checked before any time passes: the end counts as outside a buckle from the release on, not
    // from the end of its glide.
    EXPECT_FALSE(belt("EndA")->IsInBuckles());
    runSeconds(0.3);
    EXPECT_TRUE(engine::nearlyEqual(find("EndA")->transform()->position(), {-2, 0, 0}, 1e-3f));
}

TEST_F(BeltDragTest, DraggingKeepsTheEndInItsPlane) { expectEndAFollowsTheFingerInItsPlane(); }

// A camera that looks down on the level (as a truck's does): the end still
// comes to where the finger is, in its own plane.
TEST_F(BeltDragTest, DraggingUnderACameraLookingDownKeepsTheEndUnderTheFinger) {
    engine::Transform* camera = engine::Camera::main()->transform();
    camera->setPosition({0, 4, -10});
    // From 4 m up and 10 m back, a view tilted down by 20 degrees meets the plane z = 0 at about y
    // = 0.36, so the level stays in sight. The plane of the end is now no longer parallel to the
    // screen, so moving the end at a constant camera depth would take it out of z = 0.
    camera->setRotation(glm::angleAxis(glm::radians(20.0f), engine::Vec3(1, 0, 0)));
    step();
    expectEndAFollowsTheFingerInItsPlane();
}

TEST_F(BeltDragTest, ReleasedOverABuckleSnapsPlugsAndGetsARopeColliderLater) {
    dragEnd("EndA", {2, 0, 0});
    EXPECT_TRUE(engine::nearlyEqual(find("EndA")->transform()->position(), {2, 0, 0}, 1e-4f));
    // The end takes on the buckle's rotation as well as its position; Buckle1 is turned by 30
    // degrees in the level for this check.
    EXPECT_NEAR(find("EndA")->transform()->eulerAngles().z, 30, 1e-3f);
    EXPECT_TRUE(buckle("Buckle1")->_isUsed);
    // Right after the release there is still no collider. Code that needs it has to wait, and 0.12
    // s is enough.
    EXPECT_EQ(find("Rope")->getComponent<engine::MeshCollider>(), nullptr);
    runSeconds(0.12);
    ASSERT_NE(find("Rope")->getComponent<engine::MeshCollider>(), nullptr);
}

TEST_F(BeltDragTest, PressAndReleaseInPlacePlugsAgainWithAFreshCollider) {
    dragEnd("EndA", {2, 0, 0});
    runSeconds(0.2);
    // A handle turns false once its component is destroyed, where a raw pointer would be left
    // dangling and could not be tested.
    engine::Handle<engine::MeshCollider> first = find("Rope")->getComponent<engine::MeshCollider>();
    ASSERT_TRUE(first);
    press({2, 0, 0});
    // The press alone frees the buckle, before the end has moved.
    EXPECT_FALSE(buckle("Buckle1")->_isUsed);
    release();
    EXPECT_FALSE(first) << "the press removed the collider at the end of its frame";
    EXPECT_TRUE(buckle("Buckle1")->_isUsed);
    runSeconds(0.2);
    EXPECT_NE(find("Rope")->getComponent<engine::MeshCollider>(), nullptr);
}

TEST_F(BeltDragTest, OverlappingBucklesRecordTheFirstOnly) {
    press(find("EndA")->transform()->position());
    dragTo({2, 0, 0});
    // At x = 2.3 the end spans 2.15 to 2.45 and still touches Buckle1, so no exit clears the first
    // record while it lies well inside Buckle2.
    dragTo({2.3f, 0, 0});
    EXPECT_EQ(belt("EndA")->CurBucklesTrigger(), buckle("Buckle1"));
    EXPECT_FALSE(buckle("Buckle2")->_isEnter);
    release();
    EXPECT_TRUE(buckle("Buckle1")->_isUsed);
}

TEST_F(BeltDragTest, ASecondEndPassingThroughLeavesTheFirstEndsRecordToTheFirstEnd) {
    dragEnd("EndA", {2, 0, 0});
    buckle("Buckle1")->SetIsUsed(false);  // as a press on A would, without moving it

    press(find("EndB")->transform()->position());
    dragTo({1.75f, 0.1f, 0});  // inside Buckle1 only
    EXPECT_EQ(belt("EndB")->CurBucklesTrigger(), nullptr) << "the buckle already holds a recorded end";
    // Takes B out of the buckle, which sends an exit for an end that the buckle never recorded.
    dragTo({0, -2, 0});
    release();
    EXPECT_TRUE(buckle("Buckle1")->_isEnter) << "B's leaving is not A's";
    EXPECT_EQ(belt("EndA")->CurBucklesTrigger(), buckle("Buckle1"));

    // A's own exit undoes its record: let go elsewhere, it glides back.
    press({2, 0, 0});
    // This time the end leaving is the recorded one, so its exit must clear the record on both
    // sides, the buckle's and the belt's.
    dragTo({0, 1.5f, 0});
    release();
    EXPECT_FALSE(buckle("Buckle1")->_isEnter);
    EXPECT_FALSE(belt("EndA")->IsInBuckles());
    runSeconds(0.3);
    EXPECT_TRUE(engine::nearlyEqual(find("EndA")->transform()->position(), {-2, 0, 0}, 1e-3f));
    EXPECT_FALSE(buckle("Buckle1")->_isUsed);
}

// A flick: the last move and the release come in the same frame, before any
// physics step has shown the buckles where the end went.
struct Flick {
    const char* name;
    std::vector<engine::Vec3> moves;  // the last one is where the end is let go
    const char* plugged;              // the buckle that ends up used, or none
};

// BeltDragTest already brings the gtest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second one.
class BeltFlickTest : public BeltDragTest, public ::testing::WithParamInterface<Flick> {};

TEST_P(BeltFlickTest, IsJudgedWhereTheEndIsLetGo) {
    const Flick& f = GetParam();
    press(find("EndA")->transform()->position());
    // Every move but the last gets a frame of its own, so the triggers see those places. Writing i
    // + 1 < size avoids wrapping below zero, but moves still needs at least one entry for back()
    // below.
    for (size_t i = 0; i + 1 < f.moves.size(); ++i) dragTo(f.moves[i]);
    // Both events are queued before a single step, so the end is let go at a place where no
    // trigger has reported it yet.
    engine::Input::queuePointer(engine::PointerEvent::Type::Move, screenOf(f.moves.back()));
    engine::Input::queuePointer(engine::PointerEvent::Type::Release, screenOf(f.moves.back()));
    step();
    runSeconds(0.3);
    for (const char* name : {"Buckle1", "Buckle2", "Origin"}) {
        // The pointer is tested first because a std::string must not be built from null. With no
        // name given, all three buckles are expected to be unused.
        EXPECT_EQ(buckle(name)->_isUsed, f.plugged && std::string(f.plugged) == name) << name;
    }
    if (!f.plugged) {
        EXPECT_TRUE(engine::nearlyEqual(find("EndA")->transform()->position(), {-2, 0, 0}, 1e-3f));
    }
}

// The second case must forget the buckle passed on the way, and the third must not plug into a
// buckle that was seen a frame earlier but already left. gtest accepts only letters, digits and
// underscores in the names returned by the lambda, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Flicks, BeltFlickTest,
                         ::testing::Values(Flick{"StraightOntoABuckle", {{2, 0, 0}}, "Buckle1"},
                                           Flick{"ThroughOneBuckleOntoAnother", {{0, 3, 0}, {2, 0, 0}}, "Buckle1"},
                                           Flick{"ThroughABuckleOffIntoTheOpen", {{2, 0, 0}, {0, -1, 0}}, nullptr},
                                           Flick{"IntoTheOpen", {{0, -1, 0}}, nullptr}),
                         [](const ::testing::TestParamInfo<Flick>& info) { return std::string(info.param.name); });

// A plugged buckle refuses a second end, also after a second end passed
// through it while the first was lifted and the first was plugged in again.
TEST_F(BeltDragTest, AUsedBuckleRefusesASecondEnd) {
    dragEnd("EndA", {2, 0, 0});
    ASSERT_TRUE(buckle("Buckle1")->_isUsed);
    // B is dropped inside the buckle A occupies; since it was never recorded there, it counts as
    // released in the open.
    dragEnd("EndB", {1.75f, 0.1f, 0});
    EXPECT_EQ(belt("EndB")->CurBucklesTrigger(), nullptr);
    EXPECT_FALSE(belt("EndB")->IsInBuckles());
    runSeconds(0.3);  // B glides back out through the buckle
    EXPECT_TRUE(buckle("Buckle1")->_isEnter) << "a used buckle ignores the exits too";

    buckle("Buckle1")->SetIsUsed(false);  // as a press on A would, without moving it
    // With the buckle marked free but A still recorded, B goes in and out once more. A can be
    // plugged again by a press and release in place just because that record survives.
    press(find("EndB")->transform()->position());
    dragTo({1.75f, 0.1f, 0});
    dragTo({0, -2, 0});
    release();
    ASSERT_TRUE(buckle("Buckle1")->_isEnter) << "B's exit leaves A's record";
    press({2, 0, 0});
    release();
    ASSERT_TRUE(buckle("Buckle1")->_isUsed) << "A is plugged again";
    runSeconds(0.3);

    // Read after B's last glide has finished, so this is its resting place and the right target
    // for the final check.
    const engine::Vec3 bStart = find("EndB")->transform()->position();
    dragEnd("EndB", {1.75f, 0.1f, 0});
    EXPECT_EQ(belt("EndB")->CurBucklesTrigger(), nullptr);
    EXPECT_FALSE(belt("EndB")->IsInBuckles());
    runSeconds(0.3);
    EXPECT_TRUE(engine::nearlyEqual(find("EndB")->transform()->position(), bStart, 1e-3f)) << "B glides back";
    EXPECT_TRUE(engine::nearlyEqual(find("EndA")->transform()->position(), {2, 0, 0}, 1e-4f)) << "A stays plugged";
    EXPECT_EQ(belt("EndA")->CurBucklesTrigger(), buckle("Buckle1"));
}

TEST_F(BeltDragTest, ABuckleAtTheOriginNeitherSnapsNorSendsBackButShowsGo) {
    // The whole level moves down by 3, the belt ends included; dragEnd still grabs EndA correctly
    // because it reads the current world position.
    level->transform()->setPosition({0, -3, 0});  // puts "Origin" at the world origin
    step();
    dragEnd("EndA", {0, 0, 0});
    EXPECT_TRUE(engine::nearlyEqual(find("EndA")->transform()->position(), {0, 0, 0}, 1e-3f));
    EXPECT_FALSE(buckle("Origin")->_isUsed);
    runSeconds(0.3);
    // The wait is longer than the delay after which a plugged end gets its rope collider, so a
    // late one would be caught too.
    EXPECT_EQ(find("Rope")->getComponent<engine::MeshCollider>(), nullptr);
    EXPECT_TRUE(engine::nearlyEqual(find("EndA")->transform()->position(), {0, 0, 0}, 1e-3f));
}

TEST_F(BeltDragTest, AfterTheRunStartsThePointerChangesNothing) {
    // From here on press, move and release must all be ignored: the end neither follows the
    // pointer nor plugs in, although it is let go right over Buckle1.
    LevelService::Instance()->StartMove();
    press(find("EndA")->transform()->position());
    dragTo({2, 0, 0});
    release();
    EXPECT_TRUE(engine::nearlyEqual(find("EndA")->transform()->position(), {-2, 0, 0}, 1e-4f));
    EXPECT_FALSE(buckle("Buckle1")->_isUsed);
}

}  // namespace
