/*
 * Looks up the implementation for a class name once, at construction, and sends static calls and
 * field reads through it. Each access first makes sure the handle is not null, then runs under
 * detail::runHostCall with a "class.member" label for its errors.
 */
#include "engine/platform/HostClass.h"

#include "engine/platform/HostRegistry.h"

namespace engine {

// The lookup reads name_, not className, which has been moved from by then; this relies on name_
// being declared before implementation_.
HostClass::HostClass(std::string className) : name_(std::move(className)), implementation_(HostRegistry::find(name_)) {
    if (!implementation_) throw HostError("host class " + name_ + " is unknown");
}

HostClassImplementation& HostClass::implementation(const std::string& member) const {
    if (!implementation_) throw HostError("host call " + callName(member) + " on a null host class");
    return *implementation_;
}

HostValue HostClass::invokeStatic(const std::string& method, HostArgs args) const {
    HostClassImplementation& host = implementation(method);
    return detail::runHostCall(callName(method), [&] { return host.callStatic(method, args); });
}

HostValue HostClass::readStatic(const std::string& field) const {
    HostClassImplementation& host = implementation(field);
    return detail::runHostCall(callName(field), [&] { return host.getStatic(field); });
}

}  // namespace engine
