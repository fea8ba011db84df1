#pragma once
// UTF-8 to code points, for glyph checks. Malformed bytes become U+FFFD.
#include <string>
#include <string_view>

namespace engine {

std::u32string decodeUtf8(std::string_view utf8);

}  // namespace engine
