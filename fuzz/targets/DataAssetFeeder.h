#pragma once
// The engine's asset loader on data assets: the first byte picks the type
// (tuning values, level list, build settings, project settings), the rest is
// the file.
#include <span>

#include "fuzz/targets/FuzzWorld.h"
#include "game/gameplay/EnvGlobalConfig.h"
#include "game/gameplay/LevelConfig_DataConfig.h"

namespace fuzzing {

inline void feedDataAsset(std::span<const std::uint8_t> input) {
    FuzzWorld& world = FuzzWorld::get();
    if (input.empty()) return;
    const std::string text = textOf(input.subspan(1));
    switch (input[0] % 4) {
        case 0:
            FuzzWorld::write(world.assetsFolder() + "Fuzz/Data.json", text);
            engine::Resources::load<EnvGlobalConfig>("Fuzz/Data");
            break;
        case 1:
            FuzzWorld::write(world.assetsFolder() + "Fuzz/Data.json", text);
            engine::Resources::load<LevelConfig_DataConfig>("Fuzz/Data");
            break;
        case 2:
            FuzzWorld::write(world.assetsFolder() + "Fuzz/Data.json", text);
            engine::Resources::load<BuildSetting>("Fuzz/Data");
            break;
        case 3: {
            // Other feeders need the real tags and layers back afterwards.
            static const std::string shipped = [&] {
                std::ifstream in(world.assetsFolder() + "ProjectSettings.json", std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }();
            FuzzWorld::write(world.assetsFolder() + "ProjectSettings.json", text);
            engine::AssetSystem::initialise();
            FuzzWorld::write(world.assetsFolder() + "ProjectSettings.json", shipped);
            engine::AssetSystem::initialise();
            break;
        }
    }
    engine::Resources::unloadAll();
}

}  // namespace fuzzing
