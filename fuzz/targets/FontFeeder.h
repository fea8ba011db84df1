#pragma once
// A file where the UI font should be (as $CINCH_FONT names one): opened at
// a size and asked for glyphs, as the text renderer does before drawing.
#include <SDL2/SDL_ttf.h>

#include <span>

#include "engine/render/FontLibrary.h"
#include "fuzz/targets/FuzzWorld.h"

namespace fuzzing {

inline void feedFont(std::span<const std::uint8_t> input) {
    FuzzWorld& world = FuzzWorld::get();
    const std::string file = world.dataFolder() + "Fuzz.ttf";
    FuzzWorld::write(file, textOf(input));
    engine::FontLibrary fonts({file, 0});
    if (!fonts.providesAll("系好安全带")) return;
    if (SDL_Surface* text = TTF_RenderUTF8_Blended(fonts.font(32), "系好安全带", SDL_Color{255, 255, 255, 255})) {
        SDL_FreeSurface(text);
    }
}

}  // namespace fuzzing
