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
#include "engine/render/RenderComponents.h"
#include "engine/platform/Storage.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GameProcessState.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/LevelService.h"
#include "game/host/TestHost.h"
#include "game/ui/PanelTypes.h"
#include "game/ui/UIManage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

class GameplayFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::setDataFolder(data.string());
        forgetGameProcessState();
        engine::Resources::setRoot(assets.string());
        assets.write("ProjectSettings.json", R"({"buildOrder": [], "tags": ["CarPos", "CarInsidePos", "Belt", "Objects"],
            "layers": ["Default", "", "", "", "", "", "", "", "DummyBody", "BeltEnd", "Buckle"],
            "layerCollisions": {"BeltEnd": ["Buckle"]}})");
        engine::AssetSystem::initialise();
        engine::registerPhysicsComponents();
        engine::registerRenderComponents();
        registerGameplayTypes();
        registerPanelTypes();
        host = TestHost::install();

        runtime().addSystem(&tweens);
        engine::PhysicsWorld::get();
        buildScene();
    }

    void TearDown() override {
        EngineTest::TearDown();
        runtime().removeSystem(&tweens);
        TestHost::uninstall();
        host.reset();
        forgetGameProcessState();
        engine::Paths::setDataFolder("");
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

    static std::string levelListJson(const std::vector<std::string>& names) {
        std::string list;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i) list += ", ";
            list += "{\"id\": " + std::to_string(i + 1) + ", \"name\": \"" + names[i] + "\"}";
        }
        return R"({"type": "LevelConfig_DataConfig", "fields": {"LevelConfig_DefaultConfigList": [)" + list + "]}}";
    }

    // A list of `count` entries E1..En, each with an empty template of its name.
    void writeLevelList(int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) {
            names.emplace_back("E");  // appended: GCC 12 warns falsely on "E" + string
            names.back() += std::to_string(i);
            assets.write("Prefabs/Level/" + names.back() + ".json", "{\"name\": \"" + names.back() + "\"}");
        }
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson(names));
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
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson({"Truck", "Car"}));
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
    engine::TweenSystem tweens;
    CameraController* camera = nullptr;
    engine::GameObject* carRoot = nullptr;
    engine::GameObject* carInsideRoot = nullptr;
};
