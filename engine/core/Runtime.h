#pragma once
// The runtime the game's components live in: the lifecycle, the frame loop,
// the timed routines and timers, and the engine systems. The engine context
// owns it; Runtime::get() is the current context's. The frame order is
// written down in docs/architecture.md; runFrame() is its implementation.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineContext.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/RepeatingTimer.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"

namespace engine {

class Runtime {
public:
    static Runtime& get() { return context().runtime(); }

    SceneManager& scenes() { return scenes_; }

    // One frame of `realSeconds` of wall-clock time.
    void runFrame(double realSeconds);

    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);
    template <class T>
    T* findSystem() const;

    // Destroyed at the end of the frame (the default) or at once.
    void destroy(Object* object);
    void destroyImmediate(Object* object);

    // Creations inside a batch (a scene or template being loaded) run after
    // the whole batch exists, so onCreate sees the loaded fields and the
    // other loaded objects. Batches nest.
    void beginCreationBatch();
    void endCreationBatch();

    void applicationFocus(bool focused);
    // Tells every component the game quits, then destroys everything.
    void quit();
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // Destroys every object, routine and timer, empties the queues and resets
    // the clock; systems are told to reset. Tests start from here.
    void reset();

    // Internal hooks for GameObject, Component and the rest of the core.
    void componentAdded(Component* component);
    void objectActivated(GameObject* object, bool active);
    void componentEnabledChanged(Component* component);
    Handle<Coroutine> startRoutine(Component* owner, Routine routine);
    void stopRoutine(Coroutine* routine);
    void stopRoutinesOf(Component* owner);
    Handle<RepeatingTimer> addTimer(std::unique_ptr<RepeatingTimer> timer);

    struct Clock {
        double time = 0, unscaledTime = 0, fixedTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
        double accumulator = 0;
        long frameCount = 0;
        bool inFixedStep = false;
    };
    Clock& clock() { return clock_; }

private:
    friend class EngineContext;
    Runtime() = default;

    enum Phase { PhaseUpdate, PhaseFixed, PhaseLate, PhaseCount };
    void create(Component* component);
    void enable(Component* component);
    void disable(Component* component);
    void addToPhases(Component* component);
    void removeFromPhases(Component* component);
    void compactPhases();
    void callPhase(Phase phase);

    void processInput();
    void startPending();
    void resumeRoutines();
    void tickTimers();
    void destroyPending();
    void destroyObjectNow(GameObject* object);
    void destroyComponentNow(Component* component);
    void tearDown(GameObject* object);
    void tearDown(Component* component);
    bool resumeRoutine(Coroutine* routine);

    SceneManager scenes_;
    Clock clock_;
    std::vector<EngineSystem*> systems_;
    std::vector<Component*> phases_[PhaseCount];
    bool phasesDirty_ = false;
    std::vector<Handle<Component>> pendingStart_;
    int batchDepth_ = 0;
    std::vector<Handle<Component>> batch_;
    std::vector<std::unique_ptr<Coroutine>> routines_;
    std::vector<std::unique_ptr<RepeatingTimer>> timers_;
    std::vector<Handle<Object>> pendingDestroy_;
    EngineSystem* pointerOwner_ = nullptr;
    Handle<GameObject> pressedObject_;
    bool quitRequested_ = false;
};

template <class T>
T* Runtime::findSystem() const {
    for (EngineSystem* system : systems_) {
        if (auto* t = dynamic_cast<T*>(system)) return t;
    }
    return nullptr;
}

// Shorthands for the calls game code makes most.
inline void destroy(Object* object) { Runtime::get().destroy(object); }
inline void destroyImmediate(Object* object) { Runtime::get().destroyImmediate(object); }
inline void dontDestroyOnLoad(GameObject* object) { Runtime::get().scenes().dontDestroyOnLoad(object); }
inline GameObject* findWithTag(std::string_view tag) { return Runtime::get().scenes().findWithTag(tag); }
inline GameObject* findByName(std::string_view name) { return Runtime::get().scenes().findByName(name); }
template <class T>
T* findObjectOfType() {
    return Runtime::get().scenes().findObjectOfType<T>();
}
// Calls `method` with `argument` on the components of the active object
// named `objectName` that accept it; logs a warning and returns false when
// nothing took the message.
bool sendMessage(const std::string& objectName, const std::string& method, const std::string& argument);

}  // namespace engine
