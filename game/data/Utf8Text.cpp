/*
 * Trims by narrowing the view without copying, so the result is valid only as long as the caller's
 * text.
 */
#include "game/data/Utf8Text.h"

namespace {

// No byte of a multi-byte UTF-8 character equals one of these.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string_view Utf8Text::trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}
