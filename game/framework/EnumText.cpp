/*
 * Converts between enumeration values and member names, using the value as the index into `names`.
 * Parsing scans from zero, so the first equal name wins.
 */
#include "game/framework/EnumText.h"

#include "engine/core/Format.h"
#include "game/data/Utf8Text.h"
#include "game/framework/ConfigValueError.h"

std::string EnumText::name(std::span<const std::string_view> names, int32_t value) {
    // The sign is tested before the cast, since a negative value would become a huge index.
    if (value >= 0 && size_t(value) < names.size() && !names[size_t(value)].empty()) {
        return std::string(names[size_t(value)]);
    }
    return std::to_string(value);
}

int32_t EnumText::parse(std::span<const std::string_view> names, std::string_view text, std::string_view enumName) {
    const std::string_view trimmed = Utf8Text::trim(text);
    for (size_t value = 0; value < names.size(); ++value) {
        if (!names[value].empty() && names[value] == trimmed) return int32_t(value);
    }
    throw ConfigValueError(engine::format("'{0}' is not a member of {1}", text, enumName));
}
