#include "engine/render/FontFace.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include "engine/core/Log.h"

namespace engine {

namespace {

// The number of faces in a font file, or 0 when fontconfig cannot read it as one.
int faceCount(const std::string& file) {
#ifdef __EMSCRIPTEN__
    // No fontconfig in the browser; the only font there is the page's
    // one-face subset (app/WebMain.cpp names it).
    return std::filesystem::is_regular_file(file) ? 1 : 0;
#else
    int count = 0;
    FcPattern* first = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
    if (!first) return 0;
    FcPatternDestroy(first);
    return count;
#endif
}

// "path" or "path#index". SDL_ttf trusts the index it is given (a negative
// one crashed it), so only a face the file has is accepted.
std::optional<FontFace> overriddenFace(const std::string& text, std::string& problem) {
    FontFace face{text, 0};
    const auto hash = text.rfind('#');
    if (hash != std::string::npos && !std::filesystem::exists(text)) {
        face.file = text.substr(0, hash);
        const std::string index = text.substr(hash + 1);
        const char* end = index.data() + index.size();
        const auto [stop, error] = std::from_chars(index.data(), end, face.index);
        if (index.empty() || error != std::errc() || stop != end || face.index < 0) {
            problem = "the face index '" + index + "' is not a whole number of 0 or more";
            return std::nullopt;
        }
    }
    if (!std::filesystem::exists(face.file)) {
        problem = "no such file " + face.file;
        return std::nullopt;
    }
    const int faces = faceCount(face.file);
    if (faces == 0) {
        problem = face.file + " is not a font file";
        return std::nullopt;
    }
    if (face.index >= faces) {
        problem = face.file + " has " + std::to_string(faces) + " faces (0 to " + std::to_string(faces - 1) +
                  "), not face " + std::to_string(face.index);
        return std::nullopt;
    }
    return face;
}

}  // namespace

std::optional<FontFace> FontFace::locate(const std::string& pattern) {
    if (const char* overridden = std::getenv("CINCH_FONT"); overridden && *overridden) {
        std::string problem;
        if (auto face = overriddenFace(overridden, problem)) return face;
        Log::warning(std::string("[render] CINCH_FONT=") + overridden + ": " + problem + "; asking fontconfig");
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
