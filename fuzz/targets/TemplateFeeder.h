#pragma once
// A level or part template as the level service meets it: loaded and checked
// by the asset loader, then copied into the scene (components created with
// their fields) and destroyed again.
#include <span>

#include "engine/assets/Instantiate.h"
#include "fuzz/targets/FuzzWorld.h"

namespace fuzzing {

inline void feedTemplate(std::span<const std::uint8_t> input) {
    FuzzWorld& world = FuzzWorld::get();
    FuzzWorld::write(world.assetsFolder() + "Prefabs/Level/Fuzz.json", textOf(input));
    if (auto file = engine::Resources::load<engine::Template>("Prefabs/Level/Fuzz")) {
        if (engine::GameObject* root = engine::instantiate(file)) engine::destroyImmediate(root);
    }
    engine::Resources::unloadAll();
    // A reset rebuilds the physics world, which costs more than most runs;
    // now and then is enough to drop what components left behind.
    static int runs = 0;
    if (++runs % 256 == 0) engine::Runtime::get().reset();
}

}  // namespace fuzzing
