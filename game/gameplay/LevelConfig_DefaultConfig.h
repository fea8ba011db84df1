#pragma once
// One entry of the level list: `name` is the file name of the level template
// under "Prefabs/Level/"; `id` is kept for the designers and not read.
#include <cstdint>
#include <string>

struct LevelConfig_DefaultConfig {
    int32_t id = 0;
    std::string name;
};
