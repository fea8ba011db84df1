/*
 * Maps class names to in-process implementations, with one optional backend for names the map
 * lacks. The state belongs to the engine context, and one mutex guards both the map and the
 * backend.
 */
#include "engine/platform/HostRegistry.h"

#include <map>
#include <mutex>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

// Host callbacks may arrive on host threads, so lookups are locked.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<HostClassImplementation>> classes;
    HostRegistry::Backend backend;
};

Registry& registry() { return context().part<Registry>(); }

}  // namespace

void HostRegistry::registerClass(const std::string& className,
                                 std::shared_ptr<HostClassImplementation> implementation) {
    std::lock_guard lock(registry().mutex);
    registry().classes[className] = std::move(implementation);
}

void HostRegistry::unregisterClass(const std::string& className) {
    std::lock_guard lock(registry().mutex);
    registry().classes.erase(className);
}

// The backend stays set, so names it answers can still be found afterwards.
void HostRegistry::clear() {
    std::lock_guard lock(registry().mutex);
    registry().classes.clear();
}

void HostRegistry::setBackend(Backend backend) {
    std::lock_guard lock(registry().mutex);
    registry().backend = std::move(backend);
}

std::shared_ptr<HostClassImplementation> HostRegistry::find(const std::string& className) {
    // A copy, so the call after the lock is released is unaffected by a setBackend that runs
    // meanwhile.
    Backend backend;
    {
        std::lock_guard lock(registry().mutex);
        auto found = registry().classes.find(className);
        // The registered entry wins over the backend even when it is a null pointer: find then
        // returns null without asking further.
        if (found != registry().classes.end()) return found->second;
        backend = registry().backend;
    }
    // Outside the lock: the backend may call back into the game.
    return backend ? backend(className) : nullptr;
}

}  // namespace engine
