#pragma once
// The host side of one host object: what a desktop or test host writes to
// answer instance calls. The game never sees it, only HostObject handles.
#include <string>

#include "engine/platform/HostValue.h"

namespace engine {

class HostObjectImplementation {
public:
    explicit HostObjectImplementation(std::string className) : className_(std::move(className)) {}
    virtual ~HostObjectImplementation() = default;

    const std::string& className() const { return className_; }

    // Answers the instance method `method`. Throwing anything fails the call;
    // the default knows no method at all.
    virtual HostValue call(const std::string& method, HostArgs args);

private:
    std::string className_;
};

}  // namespace engine
