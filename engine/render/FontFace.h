#pragma once
// Where the UI font lives: a file and the face inside it. Our CJK font is a
// collection, whose face 0 is the Japanese one; the Simplified Chinese face
// is found through fontconfig, never assumed.
#include <optional>
#include <string>

namespace engine {

struct FontFace {
    std::string file;
    int index = 0;

    static constexpr const char* defaultPattern = "Noto Sans CJK SC:bold";

    // $CINCH_FONT ("path" or "path#index") when set, else fontconfig's
    // match for the pattern; nothing (logged) when neither gives a file.
    // An override naming no font file, or a face the file does not have, is
    // logged and fontconfig's match is used.
    static std::optional<FontFace> locate(const std::string& pattern = defaultPattern);
    // fontconfig's match only.
    static std::optional<FontFace> match(const std::string& pattern);
};

}  // namespace engine
