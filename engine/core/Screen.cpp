#include "engine/core/Screen.h"

namespace engine {
namespace {
int screenWidth = Screen::phoneWidth;
int screenHeight = Screen::phoneHeight;
ScreenInsets screenInsets;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::setSize(int width, int height) {
    screenWidth = width > 0 ? width : 1;
    screenHeight = height > 0 ? height : 1;
}
ScreenInsets Screen::insets() { return screenInsets; }
void Screen::setInsets(ScreenInsets insets) { screenInsets = insets; }

}  // namespace engine
