#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/ObjectPath.h"
#include "game/gameplay/GroundTrigger.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

// A vehicle of either mode with a deck, and one crate: on the deck, or on a
// shelf of the level beside the vehicle, so that the run leaves it behind in
// mid-air, touching neither the vehicle nor the ground (which lies far below).
struct Verdict {
    const char* name;
    const char* mover;  // "CarController" or "CarInsideController"
    bool aboard;
    bool won;
};

class VerdictTest : public GameplayFixture, public ::testing::WithParamInterface<Verdict> {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        const Verdict& v = GetParam();
        const bool truck = std::string(v.mover) == "CarController";
        const std::string crate = R"({"name": "Crate", "tag": "Objects", "position": )" +
                                  std::string(v.aboard ? "[0, 1.3, 0]" : "[0, 1.3, 4]") + R"(,
             "components": [{"type": "Rigidbody", "fields": {"mass": 20}}, {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
                            {"type": "MeshRenderer", "fields": {"mesh": "Box", "size": [0.5, 0.5, 0.5]}}]})";
        assets.write("Prefabs/Level/Run.json", R"({"name": "Run", "children": [
            {"name": "Ground", "position": [0, -20, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}, {"type": "GroundTrigger"}]},
            {"name": "Shelf", "position": [0, 0.95, 4],
             "components": [{"type": "BoxCollider", "fields": {"size": [1, 0.2, 1]}}]},
            {"name": "Vehicle", "components": [)" +
                                              std::string(truck ? R"({"type": "Rigidbody", "fields": {"isKinematic": true}}, )" : "") +
                                              R"({"type": ")" + v.mover + R"("}],
             "children": [{"name": "Deck", "position": [0, 0.95, 0],
                           "components": [{"type": "BoxCollider", "fields": {"size": [2, 0.2, 3]}},
                                          {"type": "MeshRenderer", "fields": {"mesh": "Box", "size": [2, 0.2, 3]}}]}]},
            )" + crate + R"(
        ]})");
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Run"}, {"Run"}));
        LevelService::Instance()->Init();
        LevelService::Instance()->LoadLevel(false);
        if (v.aboard) {  // the crate rides in the vehicle
            engine::GameObject* level = LevelService::Instance()->CurLevelGo();
            engine::Transform* vehicle = engine::findChildByPath(level, "Vehicle")->transform();
            engine::findChildByPath(level, "Crate")->transform()->setParent(vehicle);
        }
        step();
    }

    size_t failEvents() const {
        const auto calls = host->objectCalls("com.lumerix.UMEvent");
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [](const std::string& c) { return c.rfind("SendEvent(LevelFail", 0) == 0; }));
    }
};

// A piece off the vehicle at the verdict loses the level as one on the
// ground does (the fail panel over the home panel, the log line, the event);
// one aboard lets the win through.
TEST_P(VerdictTest, APieceOffTheVehicleAtTheVerdictLosesAsOnTheGround) {
    const Verdict& v = GetParam();
    LevelService::Instance()->StartMove();
    runSeconds(6.9);
    EXPECT_FALSE(LevelService::Instance()->_isFail) << "nothing touched the ground";
    runSeconds(0.2);
    LevelService* levels = LevelService::Instance();
    EXPECT_EQ(levels->_isSucceed, v.won);
    EXPECT_EQ(levels->_isFail, !v.won);
    EXPECT_EQ(UIManage::Instance->FailPanel->gameObject()->activeSelf(), !v.won);
    EXPECT_EQ(UIManage::Instance->WinPanel->gameObject()->activeSelf(), v.won);
    EXPECT_FALSE(UIManage::Instance->HomePanel->gameObject()->activeSelf());
    EXPECT_EQ(log.count("失败"), v.won ? 0u : 1u);
    EXPECT_EQ(failEvents(), v.won ? 0u : 1u);
    EXPECT_EQ(logged("Crate is off the vehicle at the verdict"), !v.won);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, VerdictTest,
    ::testing::Values(Verdict{"TruckCrateAboard", "CarController", true, true},
                      Verdict{"TruckCrateLeftBehind", "CarController", false, false},
                      Verdict{"CarCrateAboard", "CarInsideController", true, true},
                      Verdict{"CarCrateLeftBehind", "CarInsideController", false, false}),
    [](const ::testing::TestParamInfo<Verdict>& info) { return std::string(info.param.name); });

}  // namespace
