#include "engine/assets/FieldCodec.h"

#include <cctype>

#include "engine/core/Format.h"

namespace engine {

std::string NumberRange::text() const {
    if (high == std::numeric_limits<double>::infinity()) return format(lowExcluded ? "more than {0}" : "at least {0}", low);
    return format("{0} to {1}", low, high);
}

}  // namespace engine

namespace engine::detail {

std::string quote(const nlohmann::json& value) {
    std::string text = value.dump();
    constexpr size_t kLongest = 40;
    // The limit counts bytes of JSON text, quotation marks included; the dots come on top.
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

FieldResult expected(const char* what, const nlohmann::json& value) {
    return fieldError(std::string("expected ") + what + ", got " + quote(value));
}

FieldResult readFloats(const nlohmann::json& value, float* out, int count) {
    const std::string what = "a list of " + std::to_string(count) + " numbers";
    if (!value.is_array() || value.size() != size_t(count)) return expected(what.c_str(), value);
    // Types are checked in a separate pass so that [1, 2, "x"] fails before out[0] is touched.
    for (int i = 0; i < count; ++i) {
        if (!value[i].is_number()) return expected(what.c_str(), value);
    }
    for (int i = 0; i < count; ++i) out[i] = value[i].get<float>();
    return std::nullopt;
}

std::string indexText(size_t index) {
    // Appending: "[" + std::string&& trips a false -Wrestrict in GCC 12.
    std::string text(1, '[');
    text += std::to_string(index);
    text += ']';
    return text;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

FieldResult readColor(const nlohmann::json& value, Color& out) {
    constexpr const char* what = "a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\"";
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.size() != 7 && text.size() != 9) return expected(what, value);
        if (text[0] != '#') return expected(what, value);
        float channels[4] = {1, 1, 1, 1};
        // Both accepted lengths are odd, so text[i + 1] stays in range. "#FF8000" gives the pairs
        // FF, 80 and 00, or 1, 128/255 (about 0.502) and 0, and alpha keeps its preset 1.
        for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
            const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
            if (high < 0 || low < 0) return expected(what, value);
            channels[c] = float(high * 16 + low) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return std::nullopt;
    }
    float channels[4] = {1, 1, 1, 1};
    const int count = value.is_array() ? int(value.size()) : 0;
    // The count is checked first because readFloats writes that many floats into the four
    // channels. Its own error is dropped in favour of the message that lists the colour forms.
    if ((count != 3 && count != 4) || readFloats(value, channels, count)) return expected(what, value);
    out = {channels[0], channels[1], channels[2], channels[3]};
    return std::nullopt;
}

}  // namespace engine::detail
