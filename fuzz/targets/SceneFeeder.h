#pragma once
// A scene file loaded the way the game loads its scenes: by build index in
// place of the scene before, built after the frame that asked for it, then one
// more frame so that the new components start.
#include <span>

#include "fuzz/targets/FuzzWorld.h"

namespace fuzzing {

inline void feedScene(std::span<const std::uint8_t> input) {
    FuzzWorld& world = FuzzWorld::get();
    FuzzWorld::write(world.assetsFolder() + "Scenes/Fuzz.json", textOf(input));
    engine::Runtime& runtime = engine::Runtime::get();
    runtime.scenes().setBuildOrder({"Scenes/Fuzz"});
    runtime.scenes().loadScene(0);
    runtime.runFrame(0.02);
    runtime.runFrame(0.02);
    engine::Resources::unloadAll();
    // A reset rebuilds the physics world, which costs more than most runs;
    // now and then is enough to drop what the scene kept across loads.
    static int runs = 0;
    if (++runs % 256 == 0) runtime.reset();
}

}  // namespace fuzzing
