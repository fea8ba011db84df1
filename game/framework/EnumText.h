#pragma once
// Enumeration members travel as their names (to the host, in analytics, as
// ad table keys), so each enumeration lists its names indexed by value; an
// empty name marks a value without a member.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class EnumText {
public:
    EnumText() = delete;

    // The member name, or the value in decimal when no member has it.
    static std::string name(std::span<const std::string_view> names, int32_t value);
    // The value of the member named `text` (case-sensitive, white space around
    // ignored). Raises ConfigValueError naming `enumName` and the text.
    static int32_t parse(std::span<const std::string_view> names, std::string_view text, std::string_view enumName);
};
