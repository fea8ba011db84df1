#include "engine/tween/ShakeTween.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/Transform.h"
#include "engine/tween/PropertyTween.h"

namespace engine {
namespace {

// Uniform in [0, 1). Built from the raw generator, whose sequence the
// standard fixes, rather than a distribution, whose output differs between
// standard libraries (desktop and phone builds must shake alike).
float uniform(std::mt19937& random) { return float(random() >> 8) * (1.0f / 16777216.0f); }

Vec3 randomDirection(std::mt19937& random) {
    const float z = 2 * uniform(random) - 1;
    const float azimuth = glm::two_pi<float>() * uniform(random);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(azimuth), r * std::sin(azimuth), z};
}

// The reverse of `direction`, tilted by up to `maxDegrees` towards a random side.
Vec3 turnBack(const Vec3& direction, float maxDegrees, std::mt19937& random) {
    const Vec3 back = -direction;
    const Vec3 helper = std::fabs(back.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 u = glm::normalize(glm::cross(back, helper));
    const Vec3 v = glm::cross(back, u);
    const float side = glm::two_pi<float>() * uniform(random);
    const Vec3 axis = std::cos(side) * u + std::sin(side) * v;
    const float tilt = glm::radians((2 * uniform(random) - 1) * maxDegrees);
    return glm::normalize(glm::angleAxis(tilt, axis) * back);
}

}  // namespace

ShakeTween::ShakeTween(Transform* transform, float duration, const Vec3& strength, int vibrato, float randomness,
                       bool fadeOut, uint32_t seed)
    : Tween(transform, duration), transform_(transform), strength_(glm::abs(strength)) {
    // The small margin keeps 5 per second over 2 s at 10 despite float products.
    const int count = std::max(2, int(float(vibrato) * duration + 1e-4f));
    const float maxTurn = std::clamp(randomness, 0.0f, 180.0f);
    std::mt19937 random(seed);
    Vec3 direction = randomDirection(random);
    offsets_.reserve(count);
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) direction = turnBack(direction, maxTurn, random);
        const float fade = fadeOut ? 1 - float(i) / float(count - 1) : 1.0f;
        offsets_.push_back(direction * strength_ * fade);
    }
    offsets_.push_back(Vec3(0));
}

void ShakeTween::begin() { start_ = transform_->localPosition(); }

void ShakeTween::apply(float progress) {
    const size_t count = offsets_.size();
    const float scaled = progress * float(count);
    const size_t segment = std::min(size_t(scaled), count - 1);
    const Vec3 from = segment == 0 ? Vec3(0) : offsets_[segment - 1];
    Vec3 offset = interpolate(from, offsets_[segment], eased(scaled - float(segment)));
    // An overshooting ease must not carry the shake out of its box.
    offset = glm::clamp(offset, -strength_, strength_);
    transform_->setLocalPosition(start_ + offset);
}

}  // namespace engine
