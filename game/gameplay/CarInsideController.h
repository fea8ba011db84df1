#pragma once
// The in-car vehicle: driven through its transform for 5 seconds, then it
// stops dead, lets its dummies and cargo go, and is shaken for 2 seconds;
// the win is declared at 7 seconds unless the level was decided meanwhile
// (lost, or skipped).
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class CarInsideGoodsController;

class CarInsideController : public engine::Component {
public:
    void onStart() override;
    void onFixedUpdate() override { Move(); }
    void Move();
    void StartMove();
    engine::Routine StopMove();

    float _moveSpeed = 2;
    bool _isMoving = false;
    engine::Handle<CarInsideGoodsController> _carInsideGoodsController;
};
