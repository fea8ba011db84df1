#pragma once
// A game scene built in code around the real gameplay: data and assets in
// temporary folders, the physics and tween systems, the camera with its
// controller, both anchors, UIManage with its five panels (the win panel with
// its level text), and the recording test host. Level lists and templates are
// written per test.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Storage.h"
#include "engine/render/RenderComponents.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/LevelService.h"
#include "game/host/TestHost.h"
#include "game/ui/PanelTypes.h"
#include "game/ui/UIManage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LevelListJson.h"
#include "tests/support/TempFolder.h"

class GameplayFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::setDataFolder(data.string());
        engine::Resources::setRoot(assets.string());
        assets.write("ProjectSettings.json",
                     R"({"buildOrder": [], "tags": ["CarPos", "CarInsidePos", "Belt", "Objects"],
            "layers": ["Default", "", "", "", "", "", "", "", "DummyBody", "BeltEnd", "Buckle"],
            "layerCollisions": {"BeltEnd": ["Buckle"]}})");
        engine::AssetSystem::initialise();
        engine::registerPhysicsComponents();
        engine::registerRenderComponents();
        registerGameplayTypes();
        registerPanelTypes();
        host = TestHost::install();

        engine::TweenSystem::current();
        engine::PhysicsWorld::get();
        buildScene();
    }

    static engine::Runtime& runtime() { return engine::Runtime::get(); }

    void buildScene() {
        auto* cameraObject = engine::GameObject::create("Main Camera");
        cameraObject->setTag("MainCamera");
        cameraObject->addComponent<engine::Camera>();
        cameraObject->transform()->setPosition({0, 2, -10});
        camera = cameraObject->addComponent<CameraController>();
        carRoot = engine::GameObject::create("CarRoot");
        carRoot->setTag("CarPos");
        carInsideRoot = engine::GameObject::create("CarInsideRoot");
        carInsideRoot->setTag("CarInsidePos");
        carInsideRoot->transform()->setPosition({0, 0, 50});

        auto* ui = engine::GameObject::create("UI");
        auto panel = [&](const char* name) {
            auto* o = engine::GameObject::create(name, ui->transform());
            o->setActive(false);
            return o;
        };
        runtime().beginCreationBatch();
        UIManage* manage = ui->addComponent<UIManage>();
        manage->HomePanel = panel("Home")->addComponent<UIHomePanel>();
        manage->WinPanel = panel("Win")->addComponent<UIWinPanel>();
        manage->WinPanel->LevelNum =
            engine::GameObject::create("LevelNum", manage->WinPanel->transform())->addComponent<engine::ui::Text>();
        manage->FailPanel = panel("Fail")->addComponent<UIFailPanel>();
        manage->UINextTipPanel = panel("Skip")->addComponent<UINextTipPanel>();
        manage->UIBulbPanel = panel("Hint")->addComponent<UIBulbPanel>();
        runtime().endCreationBatch();
    }

    // Lists of `outCar` levels O1..On and `inCar` levels I1..Im, each with an
    // empty template of its name.
    void writeLevelList(int outCar, int inCar) {
        auto names = [&](const char* prefix, int count) {
            std::vector<std::string> list;
            for (int i = 1; i <= count; ++i) {
                list.emplace_back(prefix);  // appended: GCC 12 warns falsely on "O" + string
                list.back() += std::to_string(i);
                assets.write("Prefabs/Level/" + list.back() + ".json", "{\"name\": \"" + list.back() + "\"}");
            }
            return list;
        };
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson(names("O", outCar), names("I", inCar)));
        engine::Resources::unloadAll();
    }

    // Two bare vehicles: out-car level 1 is "Truck" (a kinematic body with
    // its CarController and a rope solver for its straps), in-car level 1 is
    // "Car" (a CarInsideController, driven through its transform, no body needed).
    void writeVehicleLevels() {
        assets.write("Prefabs/Level/Car.json", R"({"name": "Car", "components": [{"type": "CarInsideController"}]})");
        assets.write("Prefabs/Level/Truck.json", R"({"name": "Truck", "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "CarController"}],
            "children": [{"name": "Straps", "components": [{"type": "RopeSolver"}]}]})");
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Truck"}, {"Car"}));
    }

    bool logged(const std::string& part) const {
        for (const auto& text : log.texts()) {
            if (text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    TempFolder data;
    TempFolder assets;
    std::shared_ptr<TestHost> host;
    CameraController* camera = nullptr;
    engine::GameObject* carRoot = nullptr;
    engine::GameObject* carInsideRoot = nullptr;
};
