#pragma once
// A thud when this body hits something hard enough to hear: cargo slammed
// by a truck's rack at the start or landing on the road, a dummy thrown
// against its belt or the ground. Louder the faster the two met (this
// body's velocity before the step against the other's); soft touches (a
// load settling) and a crowd of hits at once stay quiet. The vehicles put
// one on every body they carry (VehicleFeel).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

class ImpactSound : public engine::Component {
public:
    // Meeting speeds in m/s: below the first nothing is heard, from the
    // second on the thud is at full volume.
    static constexpr float kQuietSpeed = 1.5f;
    static constexpr float kLoudSpeed = 9.0f;
    // At most this many thuds at once, and one per body per this long.
    static constexpr int kMostAtOnce = 3;
    static constexpr double kGapSeconds = 0.15;

    void onFixedUpdate() override;
    void onCollisionEnter(engine::Collider* other) override;

    // The thud's volume for bodies meeting at `speed` (0: none).
    static float VolumeFor(float speed);

private:
    engine::Handle<engine::Rigidbody> body_;
    engine::Vec3 before_{0};
    double lastThud_ = -1;
};
