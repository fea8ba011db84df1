#pragma once
// The shipped assets copied to a temporary folder whose level list (and some
// levels) each test writes, so the game plays them through the real game
// scene and parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "tests/support/LevelListJson.h"
#include "tests/support/TempFolder.h"

class ShippedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(CINCH_SOURCE_DIR "/assets", assets.path() / "assets",
                              std::filesystem::copy_options::recursive);
        engine::Resources::unloadAll();
        engine::Resources::setRoot((assets.path() / "assets").string());
    }
    void TearDown() override {
        engine::Resources::unloadAll();
        engine::Resources::setRoot("");
    }

    // The level lists: these templates, in this order.
    void writeList(const std::vector<std::string>& outCar, const std::vector<std::string>& inCar) const {
        write("Data/AssetConfig/LevelConfig.json", levelListJson(outCar, inCar));
    }
    // A file under the copied assets folder.
    void write(const std::string& path, const std::string& text) const { assets.write("assets/" + path, text); }

    TempFolder assets;
};
