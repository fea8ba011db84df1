#pragma once
// A data folder in which every test starts a new process as far as the
// player record is concerned: restart() loads the save as a start does.
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/PlayerData.h"
#include "tests/game/data/DataFolderTest.h"

class SavedRecordTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        PlayerData::ResetInstance();
    }
    void TearDown() override {
        PlayerData::ResetInstance();
        DataFolderTest::TearDown();
    }

    PlayerData& restart() {
        PlayerData::ResetInstance();
        return *PlayerData::Instance();
    }

    std::string savePath() const { return root() + "PlayerData"; }

    // The full paths of the damaged saves kept aside.
    std::vector<std::string> damagedCopies() const {
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::directory_iterator(root())) {
            if (entry.path().filename().string().starts_with("PlayerData.damaged-")) paths.push_back(entry.path());
        }
        return paths;
    }
};
