#pragma once
// Runs one call into game code and keeps the game running if it throws: the
// error is logged with the call and the object's name, as a scene engine
// does for a failing behaviour, and the frame goes on.
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
void logFailedCall(const char* call, const GameObject* object, const char* reason);
}

// `object` names the call's owner in the log line (a timer's owner object).
template <class F>
void guardedCall(const char* call, const GameObject* object, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        detail::logFailedCall(call, object, e.what());
    } catch (...) {
        detail::logFailedCall(call, object, "unknown error");
    }
}

template <class F>
void guardedCall(const char* call, const Component* component, F&& f) {
    guardedCall(call, component ? component->gameObject() : nullptr, std::forward<F>(f));
}

}  // namespace engine
