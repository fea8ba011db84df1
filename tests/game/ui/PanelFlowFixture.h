/*
 * Puts the interface and its services together over temporary folders, so a test can click real
 * buttons and read back what happened. SetUp writes the small asset set, registers the component
 * types and installs the host. A test then seeds PlayerData or the ad default and calls startGame,
 * which starts the services, builds the widgets, places a level and runs one frame. From there the
 * test acts through the panel pointers and checks the outcome with shown, reports, adCalls and
 * levelName. Seeding has to come before startGame, which picks the level from the saved mode.
 */
#pragma once
// The game scene's interface as a player meets it, built in code: UIManage
// with the five panels and every widget they refer to, the two anchors, a
// level list of empty levels, the ad table, and the recording test host. The
// home panel opens on the first frame, as in the shipped scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Storage.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ads/ADInterface.h"
#include "game/ads/AdConfigData.h"
#include "game/ads/AdEventInterface.h"
#include "game/ads/AdManager.h"
#include "game/ads/BuildSetting.h"
#include "game/ads/PlatformSetting.h"
#include "game/analytics/CollectInfoEvent.h"
#include "game/analytics/SendEventService.h"
#include "game/data/PlayerData.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/LevelService.h"
#include "game/host/TestHost.h"
#include "game/ui/PanelTypes.h"
#include "game/ui/UIManage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LevelListJson.h"
#include "tests/support/TempFolder.h"

// Widgets on their own objects, as a scene lays them out.
struct HomeWidgets {
    // The pointers stay null until buildHome fills them during startGame.
    engine::GameObject* bottom = nullptr;
    engine::GameObject* hand = nullptr;
    engine::GameObject* lock = nullptr;
    engine::GameObject* needle = nullptr;
    engine::GameObject* time = nullptr;
    // The Image that button() put on the Btn_TurnInOrOutLevel object, not the separate BtnIcon on
    // its child.
    engine::ui::Image* switchImage = nullptr;
};

class PanelFlowFixture : public EngineTest {
protected:
    static constexpr int kLevelCount = 20;  // ten per mode

    void SetUp() override {
        EngineTest::SetUp();
        // Saved progress and assets both go to folders owned by the fixture object, and gtest
        // makes a new object per test, so no test sees the progress of another.
        engine::Paths::setDataFolder(data.string());
        engine::Resources::setRoot(assets.string());
        writeAssets();
        engine::AssetSystem::initialise();
        registerGameplayTypes();
        registerPanelTypes();
        // Sprites only need to be told apart here, not drawn.
        engine::Resources::setLoader(typeid(engine::ui::Sprite),
                                     [](const std::string&) { return std::make_unique<engine::ui::Sprite>(); });
        host = TestHost::install();
    }

    static engine::Runtime& runtime() { return engine::Runtime::get(); }

    void writeAssets() {
        // The layer list goes by position: the seven empty names keep DummyBody at index 8. Tags
        // that buildInterface sets, CarPos and CarInsidePos, are listed here too.
        assets.write("ProjectSettings.json",
                     R"({"buildOrder": [], "tags": ["CarPos", "CarInsidePos", "Belt", "Objects"],
            "layers": ["Default", "", "", "", "", "", "", "", "DummyBody"]})");
        // Each spot has the same kind of ad in all four platform columns, so the expected calls do
        // not depend on which column is read: UIWinPanel gives NativeAD_L in each.
        assets.write("Data/CSV/AdConfigData.csv",
                     "ADSpot,VIVO,OPPO,DOUYIN,XIAOMI\n"
                     "广告位,维沃,欧珀,抖音,小米\n"
                     "SkipCurLevel,RewardVideoAD,RewardVideoAD,RewardVideoAD,RewardVideoAD\n"
                     "SkipLevelWhenFail,RewardVideoAD,RewardVideoAD,RewardVideoAD,RewardVideoAD\n"
                     "RestartLevel,InsertAD,InsertAD,InsertAD,InsertAD\n"
                     "UIWinPanel,NativeAD_L,NativeAD_L,NativeAD_L,NativeAD_L\n"
                     "UIFailPanel,NativeAD_M,NativeAD_M,NativeAD_M,NativeAD_M\n"
                     "UIHomePanel,InsertAD,InsertAD,InsertAD,InsertAD\n"
                     "UIOpenTipPanel,NativeAD_M,NativeAD_M,NativeAD_M,NativeAD_M\n"
                     "UIOpenSkipPanel,NativeAD_M,NativeAD_M,NativeAD_M,NativeAD_M\n"
                     "UseTip,RewardVideoAD,RewardVideoAD,RewardVideoAD,RewardVideoAD\n");
        // By default a rewarded spot has to go through the host. A test that wants the reward
        // without an ad calls this again with true before startGame.
        setAdsGrantedByDefault(false);
        std::vector<std::string> outCar, inCar;
        // The first half of the names goes to the out-car list and the rest to the in-car list, so
        // with 20 levels in-car level 7 is L17. An odd count would give the in-car list one more.
        for (int i = 1; i <= kLevelCount; ++i) {
            std::string name = "L";  // appended: GCC 12 warns falsely on "L" + string
            name += std::to_string(i);
            assets.write("Prefabs/Level/" + name + ".json", "{\"name\": \"" + name + "\"}");
            (i <= kLevelCount / 2 ? outCar : inCar).push_back(name);
        }
        assets.write("Data/AssetConfig/LevelConfig.json", levelListJson(outCar, inCar));
    }

    // Must run before the first ad request of the test (the settings load once).
    void setAdsGrantedByDefault(bool granted) {
        assets.write("BuildSetting.json", std::string(R"({"type": "BuildSetting", "fields": {"adDefaultEnable": )") +
                                              (granted ? "true" : "false") + "}}");
        // A second call has to replace what an earlier one may have loaded, so both the cached
        // assets and the settings object are dropped after the file is rewritten.
        engine::Resources::unloadAll();
        BuildSetting::ResetInstance();
    }

    // The game scene as it loads: services started as the start screen and
    // the bootstrap leave them, the level placed, then one frame in which
    // UIManage starts and opens the home panel.
    void startGame() {
        PlatformSetting::Instance()->Init();
        AdManager::Instance()->Init();
        ADInterface::Instance()->Init();
        LevelService::Instance()->Init();
        // The roots tagged CarPos and CarInsidePos are made here, so they are in the scene before
        // LoadLevel runs.
        buildInterface();
        LevelService::Instance()->LoadLevel(PlayerData::Instance()->IsInCar());
        step();
        // Drops what the services and the opening home panel asked of the host, so reports() and
        // adCalls() start with the test's own actions.
        host->clearCalls();
    }

    void buildInterface() {
        engine::GameObject::create("CarRoot")->setTag("CarPos");
        auto* inside = engine::GameObject::create("CarInsideRoot");
        inside->setTag("CarInsidePos");
        inside->transform()->setPosition({0, 0, 60});

        auto* canvas = engine::GameObject::create("Canvas");
        // The batch opens before UIManage is added and closes only after its five panel references
        // are set. Wiring for a new panel belongs before endCreationBatch as well.
        runtime().beginCreationBatch();
        manage = canvas->addComponent<UIManage>();
        auto* homeObject = engine::GameObject::create("HomePanel", canvas->transform());
        homeObject->setActive(false);
        home = homeObject->addComponent<UIHomePanel>();
        // buildHome writes through the home member, so that must be assigned first.
        buildHome(*homeObject);
        win = panel<UIWinPanel>(*canvas, "WinPanel");
        win->LevelNum = child(*win->gameObject(), "LevelNum")->addComponent<engine::ui::Text>();
        win->Btn_Next = button(*win->gameObject(), "Btn_Next");
        fail = panel<UIFailPanel>(*canvas, "FailPanel");
        fail->Btn_Retry = button(*fail->gameObject(), "Btn_Retry");
        fail->Btn_Next = button(*fail->gameObject(), "Btn_Next");
        skip = panel<UINextTipPanel>(*canvas, "NextTipPanel");
        skip->Btn_Next = button(*skip->gameObject(), "Btn_Next");
        skip->Btn_Close = button(*skip->gameObject(), "Btn_Close");
        hint = panel<UIBulbPanel>(*canvas, "BulbPanel");
        hint->Btn_UseBulb = button(*hint->gameObject(), "Btn_UseBulb");
        hint->Btn_Close = button(*hint->gameObject(), "Btn_Close");
        manage->HomePanel = home;
        manage->WinPanel = win;
        manage->FailPanel = fail;
        manage->UINextTipPanel = skip;
        manage->UIBulbPanel = hint;
        runtime().endCreationBatch();
    }

    void buildHome(engine::GameObject& root) {
        home->Btn_Go = button(root, "Btn_Go");
        home->Btn_Retry = button(root, "Btn_Retry");
        home->Btn_Next = button(root, "Btn_Next");
        home->Btn_TurnInOrOutLevel = button(root, "Btn_TurnInOrOutLevel");
        widgets.switchImage = home->Btn_TurnInOrOutLevel->gameObject()->getComponent<engine::ui::Image>();
        // This sprite, StartIcon and the text "caption" differ from the Icon and Bg entries below,
        // so a test can tell whether the panel has replaced them.
        widgets.switchImage->setSprite(sprite("Start"));
        home->BtnIcon = child(*home->Btn_TurnInOrOutLevel->gameObject(), "Icon")->addComponent<engine::ui::Image>();
        home->BtnIcon->setSprite(sprite("StartIcon"));
        home->BtnTurnText = child(*home->Btn_TurnInOrOutLevel->gameObject(), "Text")->addComponent<engine::ui::Text>();
        home->BtnTurnText->setText("caption");
        // As a child of the button, the lock counts as shown only while the button is active too.
        widgets.lock = child(*home->Btn_TurnInOrOutLevel->gameObject(), "BtnNo");
        home->BtnNo = widgets.lock;
        home->Btn_Bulb = button(root, "Btn_Bulb");
        widgets.bottom = child(root, "Bottom");
        home->Bottom = widgets.bottom;
        widgets.hand = child(root, "Hand");
        home->Hand = widgets.hand;
        home->LevelNum = child(root, "LevelNum")->addComponent<engine::ui::Text>();
        home->Model = child(root, "Model")->addComponent<engine::ui::Text>();
        widgets.time = child(root, "Time");
        home->Time = widgets.time;
        // Countdown and Pointer both hang under Time, so switching Time off hides them together.
        home->Countdown = child(*widgets.time, "Countdown")->addComponent<engine::ui::Text>();
        widgets.needle = child(*widgets.time, "Pointer");
        home->Pointer = widgets.needle;
        // Indices 0 to 2 exist, the same minimum that ShippedSceneTest demands of the shipped
        // scene.
        for (int i = 0; i < 3; ++i) {
            home->Icon.push_back(sprite("Icon" + std::to_string(i)));
            home->BtnBg.push_back(sprite("Bg" + std::to_string(i)));
        }
    }

    template <class Panel>
    static Panel* panel(engine::GameObject& canvas, const char* name) {
        auto* object = engine::GameObject::create(name, canvas.transform());
        // Switched off before the component is added, so the panel does not sit on an active
        // object until something opens it.
        object->setActive(false);
        return object->addComponent<Panel>();
    }
    static engine::GameObject* child(engine::GameObject& parent, const std::string& name) {
        return engine::GameObject::create(name, parent.transform());
    }
    static engine::ui::Button* button(engine::GameObject& parent, const std::string& name) {
        auto* object = child(parent, name);
        // buildHome relies on this Image when it fetches switchImage from the finished button.
        object->addComponent<engine::ui::Image>();
        return object->addComponent<engine::ui::Button>();
    }
    // No sprite file exists under this path: the loader set in SetUp answers any name with a blank
    // Sprite. Call it only after SetUp.
    static engine::Handle<engine::ui::Sprite> sprite(const std::string& name) {
        return engine::Resources::load<engine::ui::Sprite>("Sprites/Test/" + name);
    }

    // Looks at the whole parent chain, so a widget on a closed panel is not shown even if its own
    // switch is on. Null also gives false, so expecting false proves nothing about a pointer that
    // was never set.
    static bool shown(const engine::Component* widget) { return widget && widget->gameObject()->activeInHierarchy(); }
    static bool shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

    // The analytics reports of the panels ("LevelStart,level-CarOutSide1"),
    // without the play-time ticks and the ad layer's own reports.
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const std::string& call : host->objectCalls(CollectInfoEvent::HostClassName)) {
            // The filter goes by prefix, so a new event whose name begins with Time or ADEvent
            // would be left out of the result without notice.
            if (!call.starts_with("SendEvent(") || call.starts_with("SendEvent(ADEvent") ||
                call.starts_with("SendEvent(Time"))
                continue;
            // Cuts the ten characters of "SendEvent(" and the closing parenthesis, eleven in all:
            // "SendEvent(LevelStart,LevelID-CarOutSide1)" becomes
            // "LevelStart,LevelID-CarOutSide1".
            out.push_back(call.substr(10, call.size() - 11));
        }
        return out;
    }
    // The ad requests ("showAd(RewardVideoAD,UseTip,)").
    std::vector<std::string> adCalls() const { return host->objectCalls("com.ad.AdCall"); }
    // Counts only errors whose whole text equals the argument; a part of the line does not match.
    int errorLines(const std::string& text) const {
        int n = 0;
        for (const auto& entry : log.entries()) n += entry.level == engine::LogLevel::Error && entry.text == text;
        return n;
    }
    // Gives the name of the placed level's object, such as "L17", or an empty string while no
    // level is placed.
    std::string levelName() const {
        auto* level = LevelService::Instance()->CurLevelGo();
        return level ? level->name() : "";
    }

    TempFolder data;
    TempFolder assets;
    std::shared_ptr<TestHost> host;
    // The panel pointers are null until startGame has run buildInterface, so a test must not use
    // them earlier.
    UIManage* manage = nullptr;
    UIHomePanel* home = nullptr;
    UIWinPanel* win = nullptr;
    UIFailPanel* fail = nullptr;
    UINextTipPanel* skip = nullptr;
    UIBulbPanel* hint = nullptr;
    HomeWidgets widgets;
};
