#pragma once
// The white space a hand-edited table carries around its UTF-8 text. The
// code points themselves come from engine/core/Utf8.h.
#include <string_view>

class Utf8Text {
public:
    // Without ASCII white space at both ends.
    static std::string_view trim(std::string_view text);
};
