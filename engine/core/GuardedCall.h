#pragma once
// Runs one call into game code and keeps the game running if it throws: the
// error is logged with the call and the object's name, as a scene engine
// does for a failing behaviour, and the frame goes on.
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
void logFailedCall(const char* call, const Component* component, const char* reason);
}

template <class F>
void guardedCall(const char* call, const Component* component, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        detail::logFailedCall(call, component, e.what());
    } catch (...) {
        detail::logFailedCall(call, component, "unknown error");
    }
}

}  // namespace engine
