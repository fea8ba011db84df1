#pragma once
// The game's handle on a host object (the activity, the ad caller, a toast):
// instance calls by method name with typed arguments and a typed result.
// A default or host-returned-null handle tests false; calling it fails.
#include <array>
#include <memory>
#include <string>

#include "engine/platform/HostObjectImplementation.h"
#include "engine/platform/HostValue.h"

namespace engine {

class HostObject {
public:
    HostObject() = default;
    explicit HostObject(std::shared_ptr<HostObjectImplementation> implementation)
        : implementation_(std::move(implementation)) {}

    explicit operator bool() const { return implementation_ != nullptr; }
    bool operator==(const HostObject&) const = default;

    // The host class's name, empty for a null handle.
    const std::string& className() const;

    // R is void, bool, int32_t, float, std::string, HostObject or HostValue;
    // a result of another kind raises HostError (void wants none).
    template <class R = void, class... Args>
    R call(const std::string& method, const Args&... args) const {
        const std::array<HostValue, sizeof...(Args)> values{HostValue(args)...};
        return detail::hostResult<R>(invoke(method, values), callName(method));
    }

    // For host implementations that receive a handle and need their own object.
    const std::shared_ptr<HostObjectImplementation>& implementation() const { return implementation_; }

private:
    HostValue invoke(const std::string& method, HostArgs args) const;
    std::string callName(const std::string& method) const;

    std::shared_ptr<HostObjectImplementation> implementation_;
};

}  // namespace engine
