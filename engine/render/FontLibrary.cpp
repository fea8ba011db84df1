/*
 * Opens one face at the pixel sizes asked for, caches the handles, and closes them when the
 * library object goes.
 */
#include "engine/render/FontLibrary.h"

#include <SDL2/SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

FontLibrary::FontLibrary(FontFace face) : face_(std::move(face)) {
    if (TTF_Init() != 0) Log::error(std::string("[render] SDL_ttf does not start: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed before TTF_Quit; sizes that failed to open are stored as null.
    for (auto& [size, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    TTF_Quit();  // counted: only the last user really quits
}

TTF_Font* FontLibrary::font(int pixelSize) {
    if (const auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(face_.file.c_str(), pixelSize, face_.index);
    if (!font) {
        Log::error("[render] cannot open font " + face_.file + " face " + std::to_string(face_.index) + ": " +
                   TTF_GetError());
    }
    // Null is stored too, so a failed size is neither retried nor logged again.
    fonts_[pixelSize] = font;
    return font;
}

bool FontLibrary::providesAll(std::string_view utf8) {
    // Any size will do, since glyph coverage belongs to the face.
    TTF_Font* any = fonts_.empty() ? font(32) : fonts_.begin()->second;
    if (!any) return false;
    for (char32_t c : decodeUtf8(utf8)) {
        if (!TTF_GlyphIsProvided32(any, c)) return false;
    }
    return true;
}

}  // namespace engine
