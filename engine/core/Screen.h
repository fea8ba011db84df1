#pragma once
// The size of the drawing surface in pixels (the window, the off-screen
// target, or the headless default: a 1080x1920 portrait phone).
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static void setSize(int width, int height);
};

}  // namespace engine
