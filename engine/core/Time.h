#pragma once
// Game time (scaled by the time scale) and unscaled time. Inside the
// per-physics-step calls deltaTime() is the fixed step.
namespace engine {

class Time {
public:
    static constexpr double fixedDeltaTime = 0.02;
    // The most game time one frame may advance, however long it took.
    static constexpr double maximumDeltaTime = 1.0 / 3.0;

    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static double fixedTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static long frameCount();
    static bool inFixedStep();
};

}  // namespace engine
