#pragma once
// Shows which belt a buckle takes: the mesh on this object (a ring round
// the buckle, a flag on its post) takes the buckle's hint colour, which is
// the colour of the belt that goes into it, or stays `Neutral` on a decoy
// (a buckle without a hint). The buckle's own head stays neutral too, so the
// hint's blink runs from neutral to the full hint colour.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class BucklesTrigger;

class BuckleMark : public engine::Component {
public:
    engine::Handle<BucklesTrigger> Buckle;
    engine::Color Neutral{0.55f, 0.57f, 0.6f, 1};

    void onCreate() override;
};
