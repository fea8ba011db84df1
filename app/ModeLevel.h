#pragma once
// A level of one mode as the flags and the level checker's table name it:
// "truck:4" is out-car level 4, "car:7" in-car level 7. The number is the
// player's level of that mode, so it also names the entry of the mode's list.
#include <optional>
#include <string>
#include <string_view>

namespace cinch {

struct ModeLevel {
    bool inCar = false;
    int number = 0;  // from 1; 0 in a selection (--levels car): every level of the mode

    std::string text() const;
    // "truck:N" or "car:N" with N from 1; nothing for anything else.
    static std::optional<ModeLevel> parse(std::string_view text);
    static const char* modeName(bool inCar) { return inCar ? "car" : "truck"; }
};

}  // namespace cinch
