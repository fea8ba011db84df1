#pragma once
// Reads a float the way std::from_chars does (no leading blanks, no plus
// sign, no hexadecimal; "inf" and "nan" accepted; the whole text must be the
// number; a value out of float's range is no number). The web's standard
// library has no floating-point from_chars, so both builds use this one.
#include <optional>
#include <string_view>

namespace engine {

std::optional<float> parseFloatText(std::string_view text);

}  // namespace engine
