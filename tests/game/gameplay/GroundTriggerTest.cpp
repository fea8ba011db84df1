/*
 * Drops rigid bodies onto a ground level and checks when touching it loses the game. Setup places
 * a level with three separate grounds, the tests drop dummy parts or crates at an x that picks one
 * of them, and two simulated seconds let the body land. The outcome is read from the fail flag in
 * LevelService, the fail panel, the log and the events recorded by the test host. A dummy loses
 * only through a trigger volume, cargo through solid contact as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/assets/Instantiate.h"
#include "game/gameplay/GroundTrigger.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

// A ground with a solid floor and a trigger volume above it, and bodies
// dropped onto it: dummy parts (layer "DummyBody") and cargo (tag "Objects").
class GroundTriggerTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        // The grounds are 20 wide and centred on x = 0, 30 and 60, so a drop reaches just one.
        // Solid has its top at y = -0.5 + 0.5 = 0. Volume's trigger spans y = 0 to 0.5, and its
        // second box, centred at 0.25 - 0.75 = -0.5, gives it a floor at 0 too. VolumeOnly has no
        // floor, so bodies fall through it.
        assets.write("Prefabs/Level/Ground.json", R"({"name": "Ground", "children": [
            {"name": "Solid", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}, {"type": "GroundTrigger"}]},
            {"name": "Volume", "position": [30, 0.25, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [20, 0.5, 20], "isTrigger": true}},
                            {"type": "BoxCollider", "fields": {"size": [20, 1, 20], "center": [0, -0.75, 0]}},
                            {"type": "GroundTrigger"}]},
            {"name": "VolumeOnly", "position": [60, 0.25, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [20, 0.5, 20], "isTrigger": true}},
                            {"type": "GroundTrigger"}]}
        ]})");
        // Layer and tag names must be among those the fixture writes to ProjectSettings.json.
        assets.write("Prefabs/Level/Dummy.json", R"({"name": "Part", "layer": "DummyBody",
            "components": [{"type": "Rigidbody", "fields": {"mass": 5}}, {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]})");
        assets.write("Prefabs/Level/Crate.json", R"({"name": "Crate", "tag": "Objects",
            "components": [{"type": "Rigidbody", "fields": {"mass": 5}}, {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}]})");
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Ground"}, {"Ground"}));
        // Init reads the level list just written, so it has to come before LoadLevel.
        LevelService::Instance()->Init();
        LevelService::Instance()->LoadLevel(false);
        step();
    }

    // Expects the name of a template under Prefabs/Level. The body is placed before the next
    // physics step, so it never touches anything at its spawn point.
    void drop(const std::string& what, engine::Vec3 at) {
        auto body = engine::instantiate(engine::Resources::load<engine::Template>("Prefabs/Level/" + what));
        body->transform()->setPosition(at);
    }

    size_t failEvents() const {
        const auto calls = host->objectCalls("com.lumerix.UMEvent");
        // rfind with position 0 is a prefix test; it counts fail events for whichever level they
        // name.
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [](const std::string& c) { return c.rfind("SendEvent(LevelFail", 0) == 0; }));
    }
    bool failPanelOpen() const { return UIManage::Instance->FailPanel->gameObject()->activeSelf(); }
};

TEST_F(GroundTriggerTest, DummyOnASolidGroundWithoutVolumeDoesNotLose) {
    drop("Dummy", {0, 1, 0});
    runSeconds(2);
    EXPECT_FALSE(LevelService::Instance()->_isFail);
    EXPECT_FALSE(failPanelOpen());
}

TEST_F(GroundTriggerTest, DummyEnteringTheVolumeLosesOnceWithLogAndEvent) {
    drop("Dummy", {30, 1, 0});
    // The second part lands 1 m away, clear of the first at 0.3 m wide. It enters the same volume,
    // so the counts of one below show that a repeated entry adds nothing.
    drop("Dummy", {31, 1, 0});
    runSeconds(2);
    EXPECT_TRUE(LevelService::Instance()->_isFail);
    EXPECT_TRUE(failPanelOpen());
    EXPECT_FALSE(UIManage::Instance->HomePanel->gameObject()->activeSelf());
    EXPECT_EQ(log.count("失败"), 1u);
    EXPECT_EQ(failEvents(), 1u);
    EXPECT_NE(host->objectCalls("com.lumerix.UMEvent").end(),
              std::find(host->objectCalls("com.lumerix.UMEvent").begin(),
                        host->objectCalls("com.lumerix.UMEvent").end(), "SendEvent(LevelFail,LevelID-CarOutSide1)"));
}

struct Contact {
    std::string name;
    engine::Vec3 dropAt;
    friend void PrintTo(const Contact& c, std::ostream* os) { *os << c.name; }
};

class GroundContactTest : public GroundTriggerTest, public ::testing::WithParamInterface<Contact> {};

// The solid floor alone, and a trigger volume with nothing solid under it.
TEST_P(GroundContactTest, CargoLosesThroughEitherKindOfContact) {
    drop("Crate", GetParam().dropAt);
    runSeconds(2);
    EXPECT_TRUE(LevelService::Instance()->_isFail);
    EXPECT_TRUE(failPanelOpen());
    EXPECT_EQ(failEvents(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Grounds, GroundContactTest,
                         ::testing::Values(Contact{"SolidGround", {0, 1, 0}}, Contact{"TriggerVolume", {60, 1, 0}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GroundTriggerTest, AfterTheWinTheLatchSetsButNothingIsLost) {
    LevelService::Instance()->_isSucceed = true;
    drop("Crate", {0, 1, 0});
    runSeconds(2);
    EXPECT_FALSE(LevelService::Instance()->_isFail);
    EXPECT_FALSE(failPanelOpen());
    LevelService::Instance()->_isSucceed = false;
    // Lands on the same Solid ground, 2 m from the first crate. With the win flag cleared, this
    // drop would lose, as the SolidGround case does, if the trigger had not already used up its
    // one contact.
    drop("Crate", {2, 1, 0});
    runSeconds(2);
    EXPECT_FALSE(LevelService::Instance()->_isFail) << "the latch was set by the first contact";
}

}  // namespace
