#pragma once
// The shipped assets copied to a temporary folder whose level list (and some
// levels) each test writes, so the game plays them through the real game
// scene and parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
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

    // The level list: these templates, in this order.
    void writeList(const std::vector<std::string>& names) const {
        std::string entries;
        for (size_t i = 0; i < names.size(); ++i) {
            entries += (i ? ", " : "") + std::string("{\"id\": ") + std::to_string(i + 1) + ", \"name\": \"" +
                       names[i] + "\"}";
        }
        write("Data/AssetConfig/LevelConfig.json",
              R"({"type": "LevelConfig_DataConfig", "fields": {"LevelConfig_DefaultConfigList": [)" + entries + "]}}");
    }
    // A file under the copied assets folder.
    void write(const std::string& path, const std::string& text) const { assets.write("assets/" + path, text); }

    TempFolder assets;
};
