// The shipped scenes load without an error and give the panels everything
// they refer to: a reference left unset would only show as a missing widget.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/ObjectPath.h"
#include "engine/assets/Resources.h"
#include "engine/core/Camera.h"
#include "engine/platform/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponents.h"
#include "game/ads/ADInterface.h"
#include "game/ads/BuildSetting.h"
#include "game/analytics/CollectInfoEvent.h"
#include "game/data/PlayerData.h"
#include "game/framework/FrameworkTypes.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameProcessState.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/LevelService.h"
#include "game/host/TestHost.h"
#include "game/ui/PanelTypes.h"
#include "game/ui/UIManage.h"
#include "game/ui/UIStartPanel.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs the real scene files instead of widgets built in code. Only the save folder is temporary;
// each test picks a scene by its build index through load(), which also fails the test on any
// logged error.
class ShippedSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::setDataFolder(data.string());
        // This is the assets folder of the source tree itself, so tests must write only below the
        // data folder.
        engine::Resources::setRoot(std::string(CINCH_SOURCE_DIR) + "/assets");
        forgetGameProcessState();
        // A fatal failure in SetUp makes gtest skip the test body, so no scene is loaded over
        // assets that did not start.
        ASSERT_TRUE(engine::AssetSystem::initialise());
        // The component types have to be registered before load() builds objects from a scene
        // file.
        engine::ui::registerUiComponents();
        registerFrameworkTypes();
        registerGameplayTypes();
        registerPanelTypes();
        host = TestHost::install();
    }
    void TearDown() override {
        // The base class tears down first, while the host and the loaded assets are still in
        // place.
        EngineTest::TearDown();
        TestHost::uninstall();
        engine::Resources::unloadAll();
        // The temporary folder goes away with the fixture, so the engine must not keep pointing
        // into it.
        engine::Paths::setDataFolder("");
    }

    void load(int buildIndex) {
        engine::Runtime::get().scenes().loadScene(buildIndex);
        step(2);
        // Goes over the whole log, including lines written before the load, and reports every
        // error instead of stopping at the first.
        for (const auto& entry : log.entries()) {
            EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
        }
    }

    TempFolder data;
    std::shared_ptr<TestHost> host;
};

TEST_F(ShippedSceneTest, StartSceneHoldsTheBootstrapAndTheStartScreen) {
    load(0);
    auto* start = engine::findObjectOfType<UIStartPanel>();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->obj_HealthAdv && start->obj_Loading && start->obj_Info);
    EXPECT_NE(engine::findByName("GameController"), nullptr);
}

TEST_F(ShippedSceneTest, GameSceneSetsEveryPanelReferenceAndOpensOnlyTheHomePanel) {
    load(1);
    UIManage* manage = UIManage::Instance.get();
    ASSERT_NE(manage, nullptr);
    // Fatal, because the checks below dereference all five panels.
    ASSERT_TRUE(manage->HomePanel && manage->WinPanel && manage->FailPanel && manage->UINextTipPanel &&
                manage->UIBulbPanel);
    UIHomePanel* home = manage->HomePanel.get();
    EXPECT_TRUE(home->gameObject()->activeInHierarchy());
    // Tests each panel's own switch: one that is hidden only by an inactive parent would fail
    // here.
    for (BasePanel* panel : std::initializer_list<BasePanel*>{manage->WinPanel.get(), manage->FailPanel.get(),
                                                              manage->UINextTipPanel.get(), manage->UIBulbPanel.get()})
        EXPECT_FALSE(panel->gameObject()->activeSelf()) << panel->gameObject()->name();

    EXPECT_TRUE(home->Btn_Go && home->Btn_Retry && home->Btn_Next && home->Btn_TurnInOrOutLevel && home->Btn_Bulb);
    EXPECT_TRUE(home->Bottom && home->Hand && home->Countdown && home->LevelNum && home->Model && home->BtnTurnText);
    EXPECT_TRUE(home->BtnIcon && home->BtnNo && home->Pointer && home->Time);
    // The sizes are asserted before the loop indexes the lists. Only entries 1 and 2 must be set;
    // entry 0 may be empty.
    ASSERT_GE(home->Icon.size(), 3u);
    ASSERT_GE(home->BtnBg.size(), 3u);
    for (size_t entry : {1u, 2u}) EXPECT_TRUE(home->Icon[entry] && home->BtnBg[entry]) << entry;
    EXPECT_TRUE(manage->WinPanel->LevelNum && manage->WinPanel->Btn_Next);
    EXPECT_TRUE(manage->FailPanel->Btn_Retry && manage->FailPanel->Btn_Next);
    EXPECT_TRUE(manage->UIBulbPanel->Btn_UseBulb && manage->UIBulbPanel->Btn_Close);
    EXPECT_TRUE(manage->UINextTipPanel->Btn_Next && manage->UINextTipPanel->Btn_Close);

    // The win panel draws above the home panel it may open over.
    auto* homeLayer = home->gameObject()->getComponent<engine::ui::Canvas>();
    auto* winLayer = manage->WinPanel->gameObject()->getComponent<engine::ui::Canvas>();
    ASSERT_TRUE(homeLayer && winLayer);
    EXPECT_GT(winLayer->sortOrder, homeLayer->sortOrder);

    EXPECT_NE(engine::findWithTag("CarPos"), nullptr);
    EXPECT_NE(engine::findWithTag("CarInsidePos"), nullptr);
    // A backdrop camera draws frames without a level; the levels bring the
    // main camera and its controller (in their ground).
    EXPECT_NE(engine::Camera::main(), nullptr);
    // No level has been placed yet, so a tagged camera found here would belong to the scene and
    // stand beside the one a level brings.
    EXPECT_EQ(engine::findWithTag("MainCamera"), nullptr);
}

// A save that fails is told once: in a host toast where the host allows
// toasts, else in the game's own line on the home panel.
TEST_F(ShippedSceneTest, ASaveFailureIsToldOnceOnTheHomePanelOrInAToastTheHostAllows) {
    for (const bool toasts : {false, true}) {
        SCOPED_TRACE(toasts ? "toasts allowed" : "no toasts");
        // The notice is given once per process state, so without this the second pass would stay
        // silent.
        forgetGameProcessState();
        host = TestHost::install();
        load(1);
        BuildSetting::Instance()->isVeltoShowToast = toasts;
        // The controller comes with the start scene, which this test does not load, so it is added
        // by hand.
        engine::GameObject::create("GameController")->addComponent<GameController>();
        step();
        // A plain file cannot hold a folder, so saving below "/file/data" fails whatever rights
        // the user has.
        std::ofstream(data.string() + "/file") << "not a folder";
        engine::Paths::setDataFolder(data.string() + "/file/data");
        // Each loss of focus leads to a save attempt that fails. Three of them show that the
        // player is told at the first and not again.
        for (int i = 0; i < 3; ++i) {
            engine::Runtime::get().applicationFocus(false);
            step();
        }
        engine::GameObject* notice = engine::findChildByPath(UIManage::Instance->HomePanel->gameObject(), "Notice");
        ASSERT_NE(notice, nullptr);
        // Exactly one of the two ways is used: with toasts allowed the line on the panel stays
        // hidden and empty, otherwise the toast list stays empty.
        EXPECT_EQ(notice->activeSelf(), !toasts);
        EXPECT_EQ(notice->getComponent<engine::ui::Text>()->text(), toasts ? "" : GameController::ProgressNotKeptText);
        EXPECT_EQ(host->toasts(),
                  toasts ? std::vector<std::string>{GameController::ProgressNotKeptText} : std::vector<std::string>{});
        EXPECT_EQ(log.count("Progress cannot be kept in " + data.string() + "/file/data/; the player is told once"),
                  1u);
        // Both passes fail on the same path, so lines left from the first would make the second
        // count 2 instead of 1.
        log.clear();
        // The folder is set back before the blocking file is removed, so the next pass loads its
        // scene with a data folder that works.
        engine::Paths::setDataFolder(data.string());
        std::filesystem::remove(data.string() + "/file");
    }
}

}  // namespace
