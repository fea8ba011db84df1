#pragma once
// UTF-8 to code points, for glyph checks and for the data files. Overlong
// forms, surrogates and values past U+10FFFF are malformed, as are stray and
// truncated bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Decodes the code point starting at text[pos] into codePoint and returns its
// length in bytes, or 0 for a malformed or truncated sequence.
size_t decodeUtf8At(std::string_view text, size_t pos, char32_t& codePoint);
// Every code point of the text; each byte that starts no valid sequence
// becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);

}  // namespace engine
