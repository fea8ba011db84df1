#include "engine/render/FontFace.h"

#include <cstdlib>
#include <filesystem>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include "engine/core/Log.h"

namespace engine {

std::optional<FontFace> FontFace::locate(const std::string& pattern) {
    if (const char* overridden = std::getenv("CINCH_FONT"); overridden && *overridden) {
        FontFace face{overridden, 0};
        if (const auto hash = face.file.rfind('#'); hash != std::string::npos) {
            face.index = std::atoi(face.file.c_str() + hash + 1);
            face.file.erase(hash);
        }
        if (std::filesystem::exists(face.file)) return face;
        Log::warning("[render] CINCH_FONT names no file: " + face.file + "; asking fontconfig");
    }
    return match(pattern);
}

std::optional<FontFace> FontFace::match(const std::string& pattern) {
#ifdef __EMSCRIPTEN__
    // The browser has no fontconfig: the page's build ships one subset font
    // and names it in CINCH_FONT.
    Log::error("[render] no font matches " + pattern + ": the browser build finds its font through CINCH_FONT");
    return std::nullopt;
#else
    if (!FcInit()) {
        Log::error("[render] fontconfig does not start");
        return std::nullopt;
    }
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, query, &result);
    std::optional<FontFace> face;
    FcChar8* file = nullptr;
    int index = 0;
    if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        face = FontFace{reinterpret_cast<const char*>(file), index};
    }
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(query);
    if (!face) Log::error("[render] no font matches " + pattern);
    return face;
#endif
}

}  // namespace engine
