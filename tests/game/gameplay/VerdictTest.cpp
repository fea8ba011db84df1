#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/assets/ObjectPath.h"
#include "game/gameplay/GroundTrigger.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

// A vehicle of either mode and one crate. A truck has a deck (over which
// its load rides) and a cab in front of it; a car has a floor and a roof
// (its cabin between them) and a hood in front. The crate stands on the
// deck or floor, or on a shelf of the level beside the vehicle, so that the
// run leaves it behind, in mid-air behind the vehicle,, touching neither the vehicle nor the
// ground (which lies far below); or it rides fixed to the vehicle (a
// kinematic body under it) somewhere the vehicle's box reaches but its load
// space does not.
struct Verdict {
    const char* name;
    const char* mover;     // "CarController" or "CarInsideController"
    const char* position;  // in the vehicle's frame
    enum Ride { OnTheFloor, LeftBehind, Fixed } ride;
    bool won;
};

void PrintTo(const Verdict& v, std::ostream* out) { *out << v.name; }

class VerdictTest : public GameplayFixture, public ::testing::WithParamInterface<Verdict> {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        const Verdict& v = GetParam();
        const bool truck = std::string(v.mover) == "CarController";
        const std::string crate = R"({"name": "Crate", "tag": "Objects", "position": )" + std::string(v.position) +
                                  R"(, "components": [{"type": "Rigidbody", "fields": {"mass": 20)" +
                                  (v.ride == Verdict::Fixed ? ", \"isKinematic\": true" : "") + R"(}},
                            {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
                            {"type": "MeshRenderer", "fields": {"mesh": "Box", "size": [0.5, 0.5, 0.5]}}]})";
        const auto part = [](const char* name, const char* position, const char* size) {
            return std::string(R"({"name": ")") + name + R"(", "position": )" + position +
                   R"(, "components": [{"type": "BoxCollider", "fields": {"size": )" + size +
                   R"(}}, {"type": "MeshRenderer", "fields": {"mesh": "Box", "size": )" + size + "}}]}";
        };
        const std::string parts =
            truck ? part("Deck", "[0, 0.95, 0]", "[2, 0.2, 3]") + ", " + part("Cab", "[0, 1.0, 2.25]", "[2, 1.4, 1.5]")
                  : part("Floor", "[0, 0.95, 0]", "[2, 0.2, 3]") + ", " + part("Roof", "[0, 2.4, 0]", "[2, 0.1, 3]") +
                        ", " + part("Hood", "[0, 0.95, 2.25]", "[2, 0.2, 1.5]");
        assets.write("Prefabs/Level/Run.json",
                     R"({"name": "Run", "children": [
            {"name": "Ground", "position": [0, -20, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}, {"type": "GroundTrigger"}]},
            {"name": "Shelf", "position": [0, 0.95, -4],
             "components": [{"type": "BoxCollider", "fields": {"size": [1, 0.2, 1]}}]},
            {"name": "Vehicle", "components": [)" +
                         std::string(truck ? R"({"type": "Rigidbody", "fields": {"isKinematic": true}}, )" : "") +
                         R"({"type": ")" + v.mover + R"("}],
             "children": [)" +
                         parts + R"(]},
            )" + crate + R"(
        ]})");
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Run"}, {"Run"}));
        LevelService::Instance()->Init();
        LevelService::Instance()->LoadLevel(false);
        if (v.ride != Verdict::LeftBehind) {  // the crate rides in the vehicle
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
    ::testing::Values(Verdict{"TruckCrateAboard", "CarController", "[0, 1.3, 0]", Verdict::OnTheFloor, true},
                      Verdict{"TruckCrateLeftBehind", "CarController", "[0, 1.3, -4]", Verdict::LeftBehind, false},
                      Verdict{"TruckCrateHighOverTheDeck", "CarController", "[0, 3.5, -1.2]", Verdict::Fixed, true},
                      Verdict{"TruckCrateBesideTheCab", "CarController", "[1.2, 1.0, 2.25]", Verdict::Fixed, false},
                      Verdict{"TruckCrateHangingOffTheNose", "CarController", "[0, 1.2, 3.1]", Verdict::Fixed, false},
                      Verdict{"TruckCrateOnTheCabRoof", "CarController", "[0, 1.95, 2.25]", Verdict::Fixed, false},
                      Verdict{"TruckCrateUnderTheDeck", "CarController", "[0, 0.6, 0]", Verdict::Fixed, false},
                      Verdict{"CarCrateAboard", "CarInsideController", "[0, 1.3, 0]", Verdict::OnTheFloor, true},
                      Verdict{"CarCrateLeftBehind", "CarInsideController", "[0, 1.3, -4]", Verdict::LeftBehind, false},
                      Verdict{"CarCrateOnTheHood", "CarInsideController", "[0, 1.3, 2.25]", Verdict::Fixed, false},
                      Verdict{"CarCrateOnTheRoof", "CarInsideController", "[0, 2.7, 0]", Verdict::Fixed, false},
                      Verdict{"CarCrateOutOfTheWindow", "CarInsideController", "[1.2, 1.6, 0]", Verdict::Fixed, false}),
    [](const ::testing::TestParamInfo<Verdict>& info) { return std::string(info.param.name); });

}  // namespace
