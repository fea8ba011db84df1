#pragma once
// The UI font opened once per pixel size (SDL_ttf sizes a font at open).
// Owns SDL_ttf's lifetime for as long as it lives.
#include <map>
#include <string_view>

#include "engine/render/FontFace.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary {
public:
    explicit FontLibrary(FontFace face);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const FontFace& face() const { return face_; }
    // Null (logged once per size) when the font cannot be opened.
    TTF_Font* font(int pixelSize);
    // Whether the face has its own glyph for every character of a UTF-8
    // text (a missing one would show as a box).
    bool providesAll(std::string_view utf8);

private:
    FontFace face_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace engine
