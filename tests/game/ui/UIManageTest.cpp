// Gameplay and the panels reach one another through UIManage. In a scene
// without it, or with a panel left unset, each such call is logged and
// skipped while the game logic around it goes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "game/gameplay/BeltDrag.h"
#include "game/gameplay/BucklesTrigger.h"
#include "game/gameplay/GroundTrigger.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

class UIManageTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        writeVehicleLevels();
        LevelService::Instance()->Init();
    }

    struct Call {
        const char* name;
        std::function<void()> act;
        // What the game logic did all the same.
        std::function<bool()> wentOn;
        const char* caller;
        const char* panel;
    };

    void runWinOf(bool inCar) {
        PlayerData::Instance()->SetIsInCar(inCar);
        LevelService::Instance()->LoadLevel(inCar);
        step();
        LevelService::Instance()->StartMove();
        runSeconds(7.1);
    }

    // Every call site that reaches a panel from outside the interface.
    std::vector<Call> calls() {
        return {
            {"in-car win", [this] { runWinOf(true); }, [] { return PlayerData::Instance()->InCarCurLevel() == 2; },
             "CarInsideController", "UIWinPanel"},
            {"out-car win", [this] { runWinOf(false); }, [] { return PlayerData::Instance()->OutCarCurLevel() == 2; },
             "CarController", "UIWinPanel"},
            {"ground contact",
             [] {
                 LevelService::Instance()->LoadLevel(false);
                 auto* cargo = engine::GameObject::create("Cargo");
                 cargo->setTag("Objects");
                 auto* box = cargo->addComponent<engine::BoxCollider>();
                 engine::GameObject::create("Ground")->addComponent<GroundTrigger>()->onTriggerEnter(box);
             },
             [] { return LevelService::Instance()->_isFail; }, "GroundTrigger", "UIFailPanel"},
            {"belt drop",
             [] {
                 auto* end = engine::GameObject::create("BeltEnd")->addComponent<BeltDrag>();
                 end->_isInBucklesList.push_back(true);
                 end->onPointerUp();
             },
             [] { return true; }, "BeltDrag", "UIHomePanel"},
        };
    }

    void expectEachCallSkipped(const std::string& missing) {
        for (const Call& call : calls()) {
            log.clear();
            call.act();
            EXPECT_TRUE(call.wentOn()) << call.name;
            EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                                     std::string(call.caller) + missing + call.panel + "; the call is skipped"))
                << call.name;
        }
    }
};

TEST_F(UIManageTest, WithoutUIManageEachCallIsLoggedAndSkipped) {
    engine::destroyImmediate(UIManage::Instance->gameObject());
    expectEachCallSkipped(": the scene has no UIManage for its ");
}

TEST_F(UIManageTest, WithPanelsUnsetEachCallIsLoggedAndSkipped) {
    UIManage* manage = UIManage::Instance.get();
    manage->HomePanel = nullptr;
    manage->WinPanel = nullptr;
    manage->FailPanel = nullptr;
    step();  // UIManage starts: it has no home panel to open
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "UIManage: UIManage has no UIHomePanel; the call is skipped"));
    expectEachCallSkipped(": UIManage has no ");
}

}  // namespace
