/*
 * Formats floats with "%.7g", which turns 12345678 into "1.234568e+07".
 */
#include "game/framework/NumberText.h"

#include <cstdio>

std::string NumberText::general(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", double(value));
    return text;
}
