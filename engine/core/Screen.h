#pragma once
// The size of the drawing surface in pixels (the window, the off-screen
// target, or the headless default: a 1080x1920 portrait phone).
namespace engine {

class Screen {
public:
    // The portrait phone frame headless runs draw and their screenshots show.
    static constexpr int phoneWidth = 1080;
    static constexpr int phoneHeight = 1920;

    static int width();
    static int height();
    static void setSize(int width, int height);
};

}  // namespace engine
