#pragma once
// Numbers written the way the game's texts have always shown them.
#include <string>

class NumberText {
public:
    NumberText() = delete;

    // The general format of a 32-bit float: up to 7 significant digits, no
    // trailing zeros (12.5, 0.02, 100).
    static std::string general(float value);
};
