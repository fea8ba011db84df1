/*
 * Plays a click and a pulse when the buckle's `_isUsed` turns from false to true. onStart records
 * the buckle, its state and the resting scales; onUpdate compares the state with the last one seen
 * and calls Pulse on the change.
 */
#include "game/gameplay/SnapFeedback.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/framework/EffectSound.h"
#include "game/gameplay/BuckleMark.h"
#include "game/gameplay/BucklesTrigger.h"

void SnapFeedback::onStart() {
    buckle_ = gameObject()->getComponent<BucklesTrigger>();
    if (!buckle_) return;
    // Starting from the present state keeps a buckle that is already plugged from clicking on the
    // first update.
    used_ = buckle_->_isUsed;
    if (buckle_->Header)
        parts_.push_back({buckle_->Header->transform(), buckle_->Header->transform()->localScale(), {}});
    for (BuckleMark* mark : gameObject()->getComponentsInChildren<BuckleMark>()) {
        parts_.push_back({mark->transform(), mark->transform()->localScale(), {}});
    }
}

void SnapFeedback::onUpdate() {
    if (!buckle_) return;
    const bool used = buckle_->_isUsed;
    if (used && !used_) {
        EffectSound::Play("Click");
        Pulse();
    }
    // Stored on each update, so a release arms the next click.
    used_ = used;
}

void SnapFeedback::Pulse() {
    for (Part& part : parts_) {
        if (!part.transform) continue;
        // From its own size, whatever an earlier pulse left, out and back.
        if (part.pulse) part.pulse->kill();
        part.transform->setLocalScale(part.scale);
        // Each of the two loops takes half the time: 0.12 s out to 1.35 times the size and 0.12 s
        // back, 0.24 s in all.
        part.pulse = engine::Tweens::scaleTo(part.transform.get(), part.scale * kPulseScale, kPulseSeconds / 2)
                         ->setEase(engine::Ease::OutQuad)
                         ->setLoops(2, engine::LoopType::Yoyo);
    }
}
