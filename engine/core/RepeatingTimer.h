#pragma once
// A callback repeated every `period` seconds of unscaled time on the main
// thread, first one period after the start, bound to an owner object and
// cancelled with it.
#include <functional>

#include "engine/core/GameObject.h"

namespace engine {

class RepeatingTimer final : public Object {
public:
    static Handle<RepeatingTimer> start(GameObject* owner, double period, std::function<void()> tick);
    void cancel();

    RepeatingTimer(GameObject* owner, double period, std::function<void()> tick, double firstTick)
        : owner_(owner), period_(period), tick_(std::move(tick)), nextTick_(firstTick) {}

private:
    friend class Runtime;
    Handle<GameObject> owner_;
    double period_;
    std::function<void()> tick_;
    double nextTick_;
    bool cancelled_ = false;
};

}  // namespace engine
