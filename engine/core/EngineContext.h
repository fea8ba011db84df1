#pragma once
// Everything the engine keeps from one call to the next, in one object: the
// runtime (scenes, systems, routines, the clock) and, as parts, the state of
// every engine library (input, screen, tags and layers, the assets and
// registries, the physics world, tweens, the platform's stores, the host
// registry) and of the game above it. A part is made on first use by the
// library that owns its type, and destroyed with the context, newest first,
// after the runtime has destroyed every object (so a component's onDestroy
// still finds the physics world).
//
// The app makes one context for its run; each test and each tool run makes
// its own. A fresh context is a fresh process: nothing of an earlier one is
// seen in it. A context made while another is current stands in for it
// until it is destroyed. Everything reaches the current one through
// engine::context(); Runtime::get(), PhysicsWorld::get(),
// TweenSystem::current() and the libraries' own accessors are shorthands.
#include <memory>

#include "engine/core/PartStore.h"

namespace engine {

class Runtime;

class EngineContext {
public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The current context; a call without one is a bug, and stops the
    // process with a line saying so.
    static EngineContext& current();

    Runtime& runtime() { return *runtime_; }
    PartStore& parts() { return parts_; }

    // The part of type T, made on first use.
    template <class T>
    T& part() {
        return parts_.part<T>();
    }
    // The part of type T if it was made, else null.
    template <class T>
    T* findPart() const {
        return parts_.find<T>();
    }

private:
    std::unique_ptr<Runtime> runtime_;
    PartStore parts_;
    EngineContext* previous_ = nullptr;
};

inline EngineContext& context() { return EngineContext::current(); }

}  // namespace engine
