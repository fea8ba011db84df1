#pragma once
// Shakes a transform's local position around where it stood when the shake
// began, and puts it back exactly there at the end.
//
// The shake runs through `vibrato` random offsets per second (at least two),
// easing from each to the next with the tween's ease. Each offset is a random
// direction scaled per axis by the strength, so it never leaves the box of
// ±strength around the start; each direction turns back from the previous
// one by up to `randomness` degrees off the exact reverse. With fade-out the
// offsets shrink evenly towards the end. The last offset is zero.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

class ShakeTween final : public Tween {
public:
    // `seed` fixes the offsets, so that a run repeats exactly.
    ShakeTween(Transform* transform, float duration, const Vec3& strength, int vibrato, float randomness, bool fadeOut,
               uint32_t seed);

private:
    void begin() override;
    void apply(float progress) override;

    Transform* transform_;  // the target: valid whenever begin() and apply() run
    Vec3 strength_;
    std::vector<Vec3> offsets_;
    Vec3 start_{0};
};

}  // namespace engine
