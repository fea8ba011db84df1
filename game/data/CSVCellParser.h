#pragma once
// Conversions of table cells, white space around the value allowed. Each
// throws CSVValueError for text that is not the value asked for.
#include <cstdint>
#include <string_view>

class CSVCellParser {
public:
    static std::int32_t toInt(std::string_view text);
    static float toFloat(std::string_view text);
    // "True" or "False" in any letter case.
    static bool toBool(std::string_view text);
};
