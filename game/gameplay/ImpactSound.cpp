#include "game/gameplay/ImpactSound.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/EffectSound.h"

float ImpactSound::VolumeFor(float speed) {
    if (speed < kQuietSpeed) return 0;
    return std::clamp(0.25f + 0.75f * (speed - kQuietSpeed) / (kLoudSpeed - kQuietSpeed), 0.25f, 1.0f);
}

// Per-step calls run before the simulation: this is the velocity the body
// brings into the step in which it may hit something.
void ImpactSound::onFixedUpdate() {
    if (!body_) {
        // Known once the physics world has built the collider into its body.
        const engine::Collider* own = gameObject()->getComponent<engine::Collider>();
        body_ = own ? own->attachedRigidbody() : nullptr;
        if (!body_) return;
    }
    before_ = body_->isKinematic ? engine::Vec3(0) : body_->velocity();
}

void ImpactSound::onCollisionEnter(engine::Collider* other) {
    const engine::Rigidbody* hit = other->attachedRigidbody();
    const float speed = glm::length(before_ - (hit ? hit->velocity() : engine::Vec3(0)));
    const float volume = VolumeFor(speed);
    const double now = engine::Time::time();
    if (volume <= 0 || (lastThud_ >= 0 && now - lastThud_ < kGapSeconds)) return;
    if (EffectSound::Playing("Thud") >= kMostAtOnce) return;
    lastThud_ = now;
    EffectSound::Play("Thud", volume);
}
