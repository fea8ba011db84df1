#pragma once
// Starting tweens. Each call makes a tween in the current TweenSystem and
// returns it for its options, which chain:
//
//   engine::Tweens::moveTo(transform, home, 0.25f);
//   engine::Tweens::colorTo(material, getter, setter, hint, 1)
//       ->setEase(engine::Ease::Linear)->setLoops(-1, engine::LoopType::Yoyo);
//   engine::Tweens::rotateTo(pointer, {0, 0, -170}, 5)->onComplete([=] { ... });
//
// The returned pointer is valid until the tween ends; keep a Handle<Tween>
// to kill it later. Every tween starts from the value it finds at its first
// advance, runs once with the default ease (out-quadratic) unless told
// otherwise, and dies with its target.
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

namespace Tweens {

// A float read and written through `getter` and `setter`, which belong to `target`.
Tween* floatTo(Handle<Object> target, std::function<float()> getter, std::function<void(float)> setter, float end,
               float duration);
// A colour read and written through `getter` and `setter` (a material's copy
// of its colour, say), which belong to `target`.
Tween* colorTo(Handle<Object> target, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
               float duration);

// The transform's world position.
Tween* moveTo(Transform* transform, Vec3 worldPosition, float duration);
// The transform's local scale.
Tween* scaleTo(Transform* transform, Vec3 localScale, float duration);
// The transform's local rotation, to these Euler angles the shortest way.
Tween* rotateTo(Transform* transform, Vec3 localEulerDegrees, float duration);
// Shakes the transform's local position for `duration` seconds within
// ±strength per axis and ends where it began; see ShakeTween.
Tween* shakePosition(Transform* transform, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                     bool fadeOut = true);

}  // namespace Tweens
}  // namespace engine
