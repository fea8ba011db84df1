#pragma once
// Just enough UTF-8 for the data files: walking code points, validating text
// and trimming the white space a hand-edited table carries.
#include <cstddef>
#include <string_view>

class Utf8Text {
public:
    // Decodes the code point starting at text[pos] into codePoint and returns
    // its length in bytes, or 0 for an invalid or truncated sequence.
    static size_t decode(std::string_view text, size_t pos, char32_t& codePoint);
    static bool isValid(std::string_view text);
    // Without ASCII white space at both ends.
    static std::string_view trim(std::string_view text);
};
