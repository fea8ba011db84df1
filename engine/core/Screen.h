#pragma once
// The size of the drawing surface in pixels (the window, the off-screen
// target, or the headless default: a 1080x1920 portrait phone), and the
// bands along its top and bottom edges that the host covers.
namespace engine {

// Pixels along the top and bottom edges that are not the game's to put
// controls in: a notch, a home indicator, the host's ad banner slot.
struct ScreenInsets {
    float top = 0;
    float bottom = 0;
};

class Screen {
public:
    // The portrait phone frame headless runs draw and their screenshots show.
    static constexpr int phoneWidth = 1080;
    static constexpr int phoneHeight = 1920;

    static int width();
    static int height();
    static void setSize(int width, int height);
    static ScreenInsets insets();
    static void setInsets(ScreenInsets insets);
};

}  // namespace engine
