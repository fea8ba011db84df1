// When the player's progress cannot be saved, the bootstrap tells the player
// once, instead of the failure going to the log alone: in a host toast where
// the host allows toasts.
#include <gtest/gtest.h>

#include "game/ads/BuildSetting.h"
#include "game/gameplay/GameController.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace {

class ProgressNotKeptTest : public GameplayFixture {
protected:
    void startBootstrap() {
        engine::GameObject::create("GameController")->addComponent<GameController>();
        step();
    }
    void changeFocusTwice() {
        runtime().applicationFocus(false);
        runtime().applicationFocus(true);
        step();
    }
};

TEST_F(ProgressNotKeptTest, AFolderThatCannotBeWrittenIsToldOnceInAToastWhereTheHostAllowsToasts) {
    BuildSetting::Instance()->isVeltoShowToast = true;
    data.write("file", "not a folder");
    engine::Paths::setDataFolder(data.string() + "/file/data");
    startBootstrap();
    changeFocusTwice();
    changeFocusTwice();
    EXPECT_EQ(host->toasts(), (std::vector<std::string>{GameController::ProgressNotKeptText}));
    EXPECT_EQ(log.count("Progress cannot be kept in " + data.string() + "/file/data/; the player is told once"), 1u);
}

// The home panel's line is checked with the shipped game scene (ShippedSceneTest).
TEST_F(ProgressNotKeptTest, WithoutToastsNoToastIsShown) {
    data.write("file", "not a folder");
    engine::Paths::setDataFolder(data.string() + "/file/data");
    startBootstrap();
    changeFocusTwice();
    EXPECT_TRUE(host->toasts().empty());
}

TEST_F(ProgressNotKeptTest, SavesThatWorkShowNoToast) {
    BuildSetting::Instance()->isVeltoShowToast = true;
    startBootstrap();
    changeFocusTwice();
    EXPECT_FALSE(PlayerData::Instance()->SaveFailed());
    EXPECT_TRUE(host->toasts().empty());
}

}  // namespace
