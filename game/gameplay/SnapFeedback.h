#pragma once
// What the player hears and sees when a belt end snaps into this buckle: a
// click and a short pulse of the buckle's head and marks. It watches the
// buckle's own state (a plug sets `_isUsed`), so the belt and buckle logic
// knows nothing of it. A plug again after a press plays it again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class BucklesTrigger;

class SnapFeedback : public engine::Component {
public:
    // How much the head grows at the pulse's height, and for how long it pulses.
    static constexpr float kPulseScale = 1.35f;
    static constexpr float kPulseSeconds = 0.24f;

    void onStart() override;
    void onUpdate() override;

private:
    void Pulse();

    struct Part {
        engine::Handle<engine::Transform> transform;
        engine::Vec3 scale;
        engine::Handle<engine::Tween> pulse;
    };
    engine::Handle<BucklesTrigger> buckle_;
    std::vector<Part> parts_;  // the head and the marks, with their own scale
    bool used_ = false;
};
