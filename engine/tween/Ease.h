#pragma once
// Easing curves: they map the linear progress of a tween (0 to 1) to the
// fraction of the way from the start value to the end value. Every curve
// starts at exactly 0 and ends at exactly 1, so a tween lands on its end value.
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    // Overshoots the end value by about 10% before settling on it.
    OutBack,
};

// The ease every tween uses until told otherwise.
constexpr Ease defaultEase = Ease::OutQuad;

float evaluateEase(Ease ease, float progress);

}  // namespace engine
