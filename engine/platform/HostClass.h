#pragma once
// The game's handle on a host class, created by class name
// ("com.ad.AdCall", "android.widget.Toast", HostRegistry::PlayerClassName):
// static calls by method name and static fields by name. A default handle is
// "none" and tests false.
#include <array>
#include <memory>
#include <string>

#include "engine/platform/HostClassImplementation.h"
#include "engine/platform/HostObject.h"
#include "engine/platform/HostValue.h"

namespace engine {

class HostClass {
public:
    HostClass() = default;
    // Raises HostError when no host implements the class.
    explicit HostClass(std::string className);

    explicit operator bool() const { return implementation_ != nullptr; }
    const std::string& name() const { return name_; }

    // Result types as for HostObject::call.
    template <class R = void, class... Args>
    R callStatic(const std::string& method, const Args&... args) const {
        const std::array<HostValue, sizeof...(Args)> values{HostValue(args)...};
        return detail::hostResult<R>(invokeStatic(method, values), callName(method));
    }

    template <class R>
    R getStatic(const std::string& field) const {
        return detail::hostResult<R>(readStatic(field), callName(field));
    }

private:
    HostValue invokeStatic(const std::string& method, HostArgs args) const;
    HostValue readStatic(const std::string& field) const;
    HostClassImplementation& implementation(const std::string& member) const;
    std::string callName(const std::string& member) const { return name_ + "." + member; }

    std::string name_;
    std::shared_ptr<HostClassImplementation> implementation_;
};

}  // namespace engine
