/*
 * Holds the surface size and insets as a part of the current engine context, so the static
 * accessors read and write that context's values.
 */
#include "engine/core/Screen.h"

#include "engine/core/EngineContext.h"

namespace engine {
namespace {
struct ScreenState {
    int width = Screen::phoneWidth;
    int height = Screen::phoneHeight;
    ScreenInsets insets;
};
ScreenState& screenState() { return context().part<ScreenState>(); }
}  // namespace

int Screen::width() { return screenState().width; }
int Screen::height() { return screenState().height; }
void Screen::setSize(int width, int height) {
    // Sizes below 1 become 1, so setSize(0, -5) gives 1 by 1.
    screenState().width = width > 0 ? width : 1;
    screenState().height = height > 0 ? height : 1;
}
ScreenInsets Screen::insets() { return screenState().insets; }
void Screen::setInsets(ScreenInsets insets) { screenState().insets = insets; }

}  // namespace engine
