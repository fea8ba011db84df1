/*
 * Decodes a byte string front to back, one sequence per loop pass, and never reads past its end.
 */
#include "engine/render/Utf8.h"

namespace engine {

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: for E2 82 AC the mask is 0x0F, leaving 2, and the
        // two following bytes build 0x20AC.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : U'\uFFFD');
        // After a bad sequence only the lead is skipped, so a valid character right behind it
        // still decodes.
        i += valid ? length : 1;
    }
    return out;
}

}  // namespace engine
