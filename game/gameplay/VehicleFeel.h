#pragma once
// What the run feels like around the vehicle it sits on, from the mover's
// own state (it changes nothing the run depends on): at the brake a skid and
// dust from the wheels in `DustFrom` (for the truck's 2 s stop, a puff from
// each every tenth of a second while it slows; for the car's dead stop, one
// burst), and at a dead stop a short shake of the picture. At the start it
// gives every body the vehicle carries (cargo, dummy parts) its thud.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

class VehicleFeel : public engine::Component {
public:
    static constexpr double kPuffEvery = 0.1;
    static constexpr float kPuffSeconds = 0.9f;
    static constexpr int kBurstPuffs = 3;  // from each wheel at a dead stop
    static constexpr float kShakeSeconds = 0.35f;
    static constexpr float kShakeStrength = 0.03f;  // of the screen's half size

    std::vector<engine::Handle<engine::GameObject>> DustFrom;

    void onStart() override;
    void onFixedUpdate() override;

    // Puffs of dust alive now (for tests and the soak's object count).
    int DustInTheAir() const { return puffs_; }

private:
    enum class Phase { Parked, Driving, Braking, Stopped };

    void Brake(bool deadStop);
    void PuffFromWheels(int each);
    engine::Routine Puff(engine::Vec3 at, float delay);

    Phase phase_ = Phase::Parked;
    float cruise_ = 0;
    double nextPuff_ = 0;
    int puffs_ = 0;
};
