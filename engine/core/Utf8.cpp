/*
 * Turns UTF-8 bytes into code points, one sequence at a time. decodeUtf8At does all the checking
 * and reports bad input as 0. The two loops over it differ in their answer to that: decodeUtf8
 * writes U+FFFD and moves on one byte, isValidUtf8 stops.
 */
#include "engine/core/Utf8.h"

namespace engine {

namespace {

size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong two-byte forms; refusing them here is why the overlong
    // test below has no case for length 2.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

size_t decodeUtf8At(std::string_view text, size_t pos, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t length = sequenceLength(lead);
    if (length == 0 || pos + length > text.size()) return 0;
    // The mask keeps the lead's payload bits: E2 82 AC has length 3, mask 0x0F, and goes 0x2,
    // 0x82, 0x20AC.
    char32_t decoded = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return 0;
        decoded = (decoded << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && decoded < 0x800) || (length == 4 && decoded < 0x10000);
    const bool surrogate = decoded >= 0xD800 && decoded <= 0xDFFF;
    if (overlong || surrogate || decoded > 0x10FFFF) return 0;
    codePoint = decoded;
    return length;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    char32_t codePoint;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = decodeUtf8At(text, pos, codePoint);
        out.push_back(length == 0 ? U'\uFFFD' : codePoint);
        pos += length == 0 ? 1 : length;
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    char32_t codePoint;
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = decodeUtf8At(text, pos, codePoint);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

}  // namespace engine
