/*
 * Converts between a level and its "mode:number" name; parse() takes the mode names from
 * modeName(), as text() does.
 */
#include "app/ModeLevel.h"

#include <charconv>

namespace cinch {

std::string ModeLevel::text() const { return std::string(modeName(inCar)) + ":" + std::to_string(number); }

std::optional<ModeLevel> ModeLevel::parse(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view mode = text.substr(0, colon), digits = text.substr(colon + 1);
    if (mode != modeName(false) && mode != modeName(true)) return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first non-digit, so the end check refuses "truck:4x"; "car:-2"
    // parses and falls to the lower bound.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || number < 1) {
        return std::nullopt;
    }
    return ModeLevel{mode == modeName(true), number};
}

}  // namespace cinch
