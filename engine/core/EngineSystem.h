#pragma once
// A subsystem of the engine (physics, tweens, renderer, user interface) that
// takes part in the frame. Each overrides the phases it needs; the runtime
// calls systems in the order they were added. See docs/architecture.md for
// the frame order.
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Pointer routing: a system that takes a press (a widget) receives the
    // rest of that gesture and no collider sees it.
    virtual bool takePointerPress(Vec2 /*screen*/) { return false; }
    virtual void pointerMoved(Vec2 /*screen*/) {}
    virtual void pointerReleased(Vec2 /*screen*/) {}
    // The object whose solid collider the pointer ray hits first.
    virtual GameObject* pickObject(Vec2 /*screen*/) { return nullptr; }

    // One fixed physics step: simulate, then deliver the step's events.
    virtual void stepPhysics(double /*dt*/) {}
    virtual void deliverPhysicsEvents() {}
    // After the timed routines: tweens.
    virtual void advance(float /*dt*/) {}
    virtual void render() {}
    // The runtime is being cleared (tests, shutdown).
    virtual void reset() {}
};

}  // namespace engine
