#pragma once
// The game's own state between calls (the services' singletons, the cached
// host handles, the event bus, the random generator), kept in one part of
// the engine context: it goes with the context, and forgetGameProcessState()
// drops it whole between two runs in one context.
#include "engine/core/EngineContext.h"

struct GameState {
    engine::PartStore parts;
};

// The game's part of type T, made on first use.
template <class T>
T& gameState() {
    return engine::context().part<GameState>().parts.part<T>();
}
