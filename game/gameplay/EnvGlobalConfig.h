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

    // The loaded asset. While it cannot be loaded (the failure is logged)
    // this answers with the defaults above and tries again on the next call,
    // so a missing file never stops a run.
    static EnvGlobalConfig* Instance();

private:
    static inline engine::Handle<EnvGlobalConfig> _instance;
};
