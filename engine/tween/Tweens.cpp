/*
 * Each call builds the concrete tween for its kind of value and gives it to the current
 * TweenSystem, which owns it from then on and returns the bare pointer that the options chain on.
 * Nothing is read or written at the call itself: the start value is taken at the first advance.
 * The transform lambdas hold a bare pointer, which holds up because the same transform is the
 * tween's target and they run only while it lives.
 */
#include "engine/tween/Tweens.h"

#include <memory>

#include "engine/core/Transform.h"
#include "engine/tween/PropertyTween.h"
#include "engine/tween/RotationTween.h"
#include "engine/tween/ShakeTween.h"
#include "engine/tween/TweenSystem.h"

namespace engine::Tweens {

Tween* floatTo(Handle<Object> target, std::function<float()> getter, std::function<void(float)> setter, float end,
               float duration) {
    return TweenSystem::current().add(
        std::make_unique<PropertyTween<float>>(target, std::move(getter), std::move(setter), end, duration));
}

Tween* colorTo(Handle<Object> target, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
               float duration) {
    return TweenSystem::current().add(
        std::make_unique<PropertyTween<Color>>(target, std::move(getter), std::move(setter), end, duration));
}

// Both ends are world positions, so if the parent moves meanwhile, the transform still follows the
// same path in the world.
Tween* moveTo(Transform* transform, Vec3 worldPosition, float duration) {
    return TweenSystem::current().add(std::make_unique<PropertyTween<Vec3>>(
        transform, [transform] { return transform->position(); }, [transform](Vec3 p) { transform->setPosition(p); },
        worldPosition, duration));
}

Tween* scaleTo(Transform* transform, Vec3 localScale, float duration) {
    return TweenSystem::current().add(std::make_unique<PropertyTween<Vec3>>(
        transform, [transform] { return transform->localScale(); },
        [transform](Vec3 s) { transform->setLocalScale(s); }, localScale, duration));
}

Tween* rotateTo(Transform* transform, Vec3 localEulerDegrees, float duration) {
    return TweenSystem::current().add(std::make_unique<RotationTween>(transform, localEulerDegrees, duration));
}

Tween* shakePosition(Transform* transform, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    // Each shake draws the next seed from the system's sequence, so the order in which shakes are
    // started decides their offsets: one extra call changes every later shake until a reset.
    TweenSystem& system = TweenSystem::current();
    return system.add(std::make_unique<ShakeTween>(transform, duration, strength, vibrato, randomness, fadeOut,
                                                   system.nextRandomSeed()));
}

}  // namespace engine::Tweens
