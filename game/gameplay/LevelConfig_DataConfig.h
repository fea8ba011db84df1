#pragma once
// The level list asset ("Data/AssetConfig/LevelConfig"): the out-car levels
// in its first half, the in-car levels in its second half.
#include <vector>

#include "engine/assets/Asset.h"
#include "game/gameplay/LevelConfig_DefaultConfig.h"

class LevelConfig_DataConfig : public engine::Asset {
public:
    static constexpr const char* ResourcePath = "Data/AssetConfig/LevelConfig";

    std::vector<LevelConfig_DefaultConfig> LevelConfig_DefaultConfigList;
};
