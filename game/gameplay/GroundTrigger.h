#pragma once
// The level's ground: the first dummy or cargo item to reach it loses the
// level, once in the component's life and not after a win.
#include "engine/core/Component.h"

class GroundTrigger : public engine::Component {
public:
    void onCollisionEnter(engine::Collider* other) override;
    void onTriggerEnter(engine::Collider* other) override;

    // The loss steps: latch, fail flag, fail panel over the home panel, the
    // log line and the LevelFail event; nothing once the level is won.
    void Lose();

    bool _isEnter = false;
};
