#pragma once
// The out-car vehicle: driven through its rigid body's move-to-position for
// 5 seconds, then its speed eases to 0 over 2 seconds; the win is declared
// at 7 seconds unless the level was decided meanwhile (lost, or skipped).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"

class CarController : public engine::Component {
public:
    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override { Move(); }
    void Move();
    void StartMove();
    engine::Routine StopMove();

    float _moveSpeed = 2;
    bool _isMoving = false;
    engine::Handle<engine::Rigidbody> _rigidbody;
};
