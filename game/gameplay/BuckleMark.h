#pragma once
// A buckle's target mark (a ring round it, a flag on its post, a collar): it
// helps a finger find the buckle, and wears `Neutral` like every other
// buckle's, decoys included, so the marks do not give the pairing away. The
// hint's blink colours it with the buckle's head (BucklesTrigger::ChangeColor).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class BucklesTrigger;

class BuckleMark : public engine::Component {
public:
    engine::Handle<BucklesTrigger> Buckle;
    engine::Color Neutral{0.55f, 0.57f, 0.6f, 1};

    void onCreate() override;
};
