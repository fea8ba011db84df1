/*
 * Decodes UTF-8 one sequence at a time, the lead byte fixing the length and each later byte adding
 * six bits, and validates text by stepping from sequence to sequence until one fails to decode.
 */
#include "game/data/Utf8Text.h"

namespace {

// Zero marks a byte that cannot start a sequence: a continuation byte, 0xC0 or 0xC1 (overlong
// forms only), or 0xF5 and above.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// pos must be below text.size(), because the lead byte is read before any check.
size_t Utf8Text::decode(std::string_view text, size_t pos, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t length = sequenceLength(lead);
    if (length == 0 || pos + length > text.size()) return 0;
    // The shift leaves the lead's payload bits: for E2 82 AC the mask is 0x0F, so the value grows
    // from 2 to 0x82 to 0x20AC.
    codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Two-byte overlongs are already gone, since sequenceLength rejects their leads.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) return 0;
    return length;
}

bool Utf8Text::isValid(std::string_view text) {
    char32_t codePoint;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = decode(text, pos, codePoint);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string_view Utf8Text::trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}
