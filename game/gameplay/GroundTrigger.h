#pragma once
// The level's ground: the first dummy or cargo item to reach it loses the
// level, once in the component's life and not after a win.
#include "engine/core/Component.h"

class GroundTrigger : public engine::Component {
public:
    void onCollisionEnter(engine::Collider* other) override;
    void onTriggerEnter(engine::Collider* other) override;

    bool _isEnter = false;

private:
    void Lose();
};
