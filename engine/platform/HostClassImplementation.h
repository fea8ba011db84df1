#pragma once
// The host side of one host class, registered by class name in the
// HostRegistry: answers static calls and static fields, and hands out the
// objects (HostObjectImplementation) that answer instance calls.
#include <string>

#include "engine/platform/HostValue.h"

namespace engine {

class HostClassImplementation {
public:
    virtual ~HostClassImplementation() = default;

    // Throwing anything fails the call; the defaults know no method or field,
    // so an implementation overrides only what its class has.
    virtual HostValue callStatic(const std::string& method, HostArgs args);
    virtual HostValue getStatic(const std::string& field);
};

}  // namespace engine
