#include "game/data/CSVCellParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "engine/core/FloatText.h"
#include "engine/core/Format.h"
#include "game/data/CSVValueError.h"
#include "game/data/Utf8Text.h"

namespace {

[[noreturn]] void fail(std::string_view text, const char* what) {
    throw CSVValueError(engine::format("\"{0}\" is not {1}", text, what));
}

// from_chars takes no leading plus sign, which hand-written tables may carry.
std::string_view withoutPlus(std::string_view number) {
    // "+5" becomes "5", while "+-5" keeps its plus and is refused instead of being read as -5.
    if (number.starts_with('+') && number.size() > 1 && number[1] != '-') number.remove_prefix(1);
    return number;
}

template <class Number>
Number parseNumber(std::string_view text, const char* what) {
    const std::string_view number = withoutPlus(Utf8Text::trim(text));
    Number value{};
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The end check refuses trailing text such as "12abc"; the error code covers overflow, such as
    // 3000000000 for a 32-bit integer.
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) fail(text, what);
    return value;
}

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    // With both ends given, std::equal is false for different lengths. The casts matter because
    // tolower is undefined for negative char values.
    return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

std::int32_t CSVCellParser::toInt(std::string_view text) { return parseNumber<std::int32_t>(text, "a 32-bit integer"); }

float CSVCellParser::toFloat(std::string_view text) {
    const std::optional<float> value = engine::parseFloatText(withoutPlus(Utf8Text::trim(text)));
    if (!value) fail(text, "a number");
    return *value;
}

bool CSVCellParser::toBool(std::string_view text) {
    const std::string_view word = Utf8Text::trim(text);
    if (equalsIgnoringCase(word, "true")) return true;
    if (equalsIgnoringCase(word, "false")) return false;
    fail(text, "True or False");
}
