/*
 * Rasterises a string in white through SDL_ttf, converts the surface to RGBA and uploads it as a
 * texture, skipping all of it while text and size stay the same.
 */
#include "engine/render/TextTexture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"

namespace engine {

TextTexture::TextTexture(FontLibrary& fonts) : fonts_(&fonts) {}

bool TextTexture::set(std::string_view utf8, int pixelSize) {
    if (utf8 == text_ && pixelSize == pixelSize_) return false;
    // Stored before rasterising, so a text that fails is not tried again until it or the size
    // changes.
    text_ = utf8;
    pixelSize_ = pixelSize;
    // Cleared first, so each early return below leaves an empty label, not the previous text.
    texture_ = Texture();
    if (text_.empty()) return true;

    TTF_Font* font = fonts_->font(pixelSize);
    if (!font) return true;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text_.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        Log::error("[render] cannot rasterise \"" + text_ + "\": " + TTF_GetError());
        return true;
    }
    // Byte order R, G, B, A whatever the machine's endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return true;
    SDL_LockSurface(rgba);
    if (rgba->pitch == rgba->w * 4) {
        texture_ = Texture({rgba->w, rgba->h}, rgba->pixels);
    } else {
        // Texture expects rows without gaps: at width 5 a row is 20 bytes, so a pitch of 24 means
        // skipping 4.
        std::string packed(static_cast<size_t>(rgba->w) * rgba->h * 4, '\0');
        for (int y = 0; y < rgba->h; ++y) {
            SDL_memcpy(&packed[static_cast<size_t>(y) * rgba->w * 4],
                       static_cast<const char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
        }
        texture_ = Texture({rgba->w, rgba->h}, packed.data());
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace engine
