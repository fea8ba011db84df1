// The shipped level lists as the game checks them when it starts: a level
// added wrongly (named twice, its file missing, empty or not loading) fails
// here, and the game would refuse to start on it.
#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "engine/assets/Resources.h"
#include "game/gameplay/LevelService.h"

namespace {

TEST(ShippedLevelListTest, EveryEntryOfBothListsNamesALevelOfItsOwnThatLoads) {
    cinch::registerAssetTypes();
    EXPECT_EQ(LevelService::ListProblem(), "");
    const auto list = LevelService::LevelListAsset();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->OutCarLevelList.empty());
    EXPECT_FALSE(list->InCarLevelList.empty());
    engine::Resources::unloadAll();
}

}  // namespace
