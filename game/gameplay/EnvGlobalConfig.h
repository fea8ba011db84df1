#pragma once
// Global tuning values ("ConfigData/EnvGlobalConfig"): vehicle speeds, the
// camera's smoothing and the in-car shake. The shipped asset overrides the
// defaults given here.
#include <cstdint>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"

class EnvGlobalConfig : public engine::Asset {
public:
    float CarSpeed = 2;
    float CarInsideSpeed = 2;
    float CameraSmooth = 2;
    engine::Vec3 ShakeStrength{0.5f, 0.5f, 0.5f};
    int32_t ShakeVibrato = 5;

    // The loaded asset. While it cannot be loaded this answers with the
    // defaults above, so a missing or damaged file never stops a run. A
    // failed load is logged once and not tried again until RetryLoad: the
    // camera asks every frame, and a retry per frame logged the same error
    // dozens of times a second.
    static EnvGlobalConfig* Instance();
    // Lets the next Instance() try a failed load again; every level load
    // calls it, so a mended file is picked up with the next level.
    static void RetryLoad();
};
