#pragma once
// A scene file loaded the way the game loads its scenes: by build index,
// built after the frame that asked for it, then one more frame so that the
// new components start.
#include <span>

#include "fuzz/targets/FuzzWorld.h"

namespace fuzzing {

inline void feedScene(std::span<const std::uint8_t> input) {
    FuzzWorld& world = FuzzWorld::get();
    FuzzWorld::write(world.assetsFolder() + "Scenes/Fuzz.json", textOf(input));
    engine::Runtime& runtime = engine::Runtime::get();
    runtime.reset();
    runtime.scenes().setBuildOrder({"Scenes/Fuzz"});
    runtime.scenes().loadScene(0);
    runtime.runFrame(0.02);
    runtime.runFrame(0.02);
    runtime.reset();
    engine::Resources::unloadAll();
}

}  // namespace fuzzing
