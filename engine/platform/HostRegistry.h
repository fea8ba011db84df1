#pragma once
// Where the host's classes come from off the phone: the desktop host and the
// test hosts register one implementation per class name, in-process, and
// every HostClass made afterwards for that name talks to it. A backend (the
// browser page's registry of host classes, reached across the JavaScript
// boundary) answers for the names nothing in-process implements.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/HostClassImplementation.h"

namespace engine {

class HostRegistry {
public:
    // The engine's player class; its static field "currentActivity" is the
    // host activity.
    static constexpr const char* PlayerClassName = "com.cinch.player.GamePlayer";

    // Replaces an earlier implementation of the same name. Handles made
    // before keep the implementation they found.
    static void registerClass(const std::string& className, std::shared_ptr<HostClassImplementation> implementation);
    static void unregisterClass(const std::string& className);
    static void clear();

    // Asked for a class name that nothing in-process implements; returns
    // null when it has no such class either. An empty function removes it.
    using Backend = std::function<std::shared_ptr<HostClassImplementation>(const std::string& className)>;
    static void setBackend(Backend backend);

    // Null when no host implements the class.
    static std::shared_ptr<HostClassImplementation> find(const std::string& className);
};

}  // namespace engine
