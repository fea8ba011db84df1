/*
 * Expands numbered placeholders in a single left-to-right pass over the pattern, so braces inside
 * an inserted argument are never expanded themselves.
 */
#include "engine/core/Format.h"

namespace engine::detail {

std::string formatPositional(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i);
            // For "{12}" at i = 0, close is 3 and digits is "12"; "{}" fails this test and is
            // copied as it stands, as is "{x}" below.
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                bool numeric = digits.find_first_not_of("0123456789") == std::string_view::npos;
                if (numeric) {
                    size_t index = std::stoul(std::string(digits));
                    // An index with no argument drops the placeholder: with two arguments, "{5}"
                    // adds nothing.
                    if (index < args.size()) out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace engine::detail
