#pragma once
// The level list asset ("Data/AssetConfig/LevelConfig"): one list per mode,
// so a new level of one mode is one new entry and moves no other.
#include <vector>

#include "engine/assets/Asset.h"
#include "game/gameplay/LevelConfig_DefaultConfig.h"

class LevelConfig_DataConfig : public engine::Asset {
public:
    static constexpr const char* ResourcePath = "Data/AssetConfig/LevelConfig";

    std::vector<LevelConfig_DefaultConfig> OutCarLevelList;
    std::vector<LevelConfig_DefaultConfig> InCarLevelList;

    const std::vector<LevelConfig_DefaultConfig>& LevelList(bool IsinCar) const {
        return IsinCar ? InCarLevelList : OutCarLevelList;
    }
};
