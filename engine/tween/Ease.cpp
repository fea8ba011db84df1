/*
 * Computes each curve as a closed polynomial in t, with no state, so a tween can evaluate any
 * progress in any order.
 */
#include "engine/tween/Ease.h"

namespace engine {

float evaluateEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2 * t * t;
            // u falls from 1 at the midpoint to 0 at the end, so the halves meet at 0.5; t = 0.75
            // gives u = 0.5 and 0.875.
            const float u = 2 - 2 * t;
            return 1 - u * u / 2;
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 2 - 2 * t;
            return 1 - u * u * u / 2;
        }
        case Ease::OutBack: {
            // The usual overshoot constant: about 10% past the end.
            constexpr float overshoot = 1.70158f;
            // u runs from -1 to 0: at the start the cubic and square terms cancel the 1, and at
            // the end both vanish.
            const float u = t - 1;
            return 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
        }
    }
    return t;
}

}  // namespace engine
