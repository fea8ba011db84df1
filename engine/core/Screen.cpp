#include "engine/core/Screen.h"

#include "engine/core/EngineContext.h"

namespace engine {
namespace {
struct ScreenState {
    int width = Screen::phoneWidth;
    int height = Screen::phoneHeight;
    ScreenInsets insets;
};
ScreenState& state() { return context().part<ScreenState>(); }
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
void Screen::setSize(int width, int height) {
    state().width = width > 0 ? width : 1;
    state().height = height > 0 ? height : 1;
}
ScreenInsets Screen::insets() { return state().insets; }
void Screen::setInsets(ScreenInsets insets) { state().insets = insets; }

}  // namespace engine
