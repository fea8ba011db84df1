#pragma once
// A picture where the game looks for a sprite: the input is the file
// Sprites/Fuzz.png under the asset root, loaded as the UI loads its sprites.
#include <span>

#include "engine/assets/Resources.h"
#include "engine/ui/Sprite.h"
#include "fuzz/targets/FuzzWorld.h"

namespace fuzzing {

inline void feedSprite(std::span<const std::uint8_t> input) {
    FuzzWorld& world = FuzzWorld::get();
    FuzzWorld::write(world.assetsFolder() + "Sprites/Fuzz.png", textOf(input));
    const auto sprite = engine::ui::Sprite::load("Sprites/Fuzz");
    if (!sprite) return;
    const engine::Image& pixels = static_cast<const engine::ui::Sprite&>(*sprite).pixels();
    check(!pixels.empty(), "a loaded sprite has pixels");
    // Every pixel of the picture is there to be read.
    volatile std::uint8_t last = pixels.data()[size_t(pixels.width()) * pixels.height() * 4 - 1];
    (void)last;
}

}  // namespace fuzzing
