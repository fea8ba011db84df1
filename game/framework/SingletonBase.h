#pragma once
// The plain lazy singleton: one T per process, constructed on first use of
// Instance(). Init() is the service's set-up, called by its owner, never by
// the getter.
#include <memory>

template <class T>
class SingletonBase {
public:
    virtual ~SingletonBase() = default;

    static T* Instance() {
        if (!instance) instance.reset(new T());
        return instance.get();
    }

    virtual void Init() {}

    // Whether the instance exists, without making it.
    static bool HasInstance() { return instance != nullptr; }

    // Drops the instance so that the next Instance() constructs a fresh one.
    // The game never calls it; tests and the level checker's fresh runs do.
    static void ResetInstance() { instance.reset(); }

protected:
    SingletonBase() = default;

private:
    static inline std::unique_ptr<T> instance;
};
