#include "engine/core/FloatText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

std::optional<float> parseFloatText(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with('-')) digits.remove_prefix(1);
    // strtof would skip leading blanks and take a plus sign.
    if (digits.empty() || digits.front() == '+' || std::isspace(static_cast<unsigned char>(digits.front())))
        return std::nullopt;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return std::nullopt;
    // strtof needs a terminated text and reads in the C locale the game never changes.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // Subnormal results also set ERANGE; only overflow and underflow to zero fail.
    if (errno == ERANGE && (std::isinf(value) || value == 0.0f)) return std::nullopt;
    return value;
}

}  // namespace engine
