#pragma once
// Runs the host's queued ad callbacks on the main thread at the start of each
// frame's game work: in the first physics step, or in the per-frame calls
// when no step runs (time scale 0). ADInterface.Init puts it on its object.
#include "engine/core/Component.h"

class AdEventPump : public engine::Component {
public:
    void onFixedUpdate() override;
    void onUpdate() override;
};
