#pragma once
// The plain lazy singleton: one T per game state (so one per engine
// context), constructed on first use of Instance(). Init() is the service's
// set-up, called by its owner, never by the getter.
#include <memory>

#include "game/framework/GameState.h"

template <class T>
class SingletonBase {
public:
    virtual ~SingletonBase() = default;

    static T* Instance() {
        std::unique_ptr<T>& instance = stored();
        if (!instance) instance.reset(new T());
        return instance.get();
    }

    virtual void Init() {}

    // Whether the instance exists, without making it.
    static bool HasInstance() { return stored() != nullptr; }

    // Drops the instance so that the next Instance() constructs a fresh one.
    // The game never calls it; tests and the level checker's fresh runs do.
    static void ResetInstance() { stored().reset(); }

protected:
    SingletonBase() = default;

private:
    struct Instance_ {
        std::unique_ptr<T> instance;
    };
    static std::unique_ptr<T>& stored() { return gameState<Instance_>().instance; }
};
