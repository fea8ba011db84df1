/*
 * Forwards instance calls on a handle to its implementation through runHostCall, and gives null
 * handles a name for error texts.
 */
#include "engine/platform/HostObject.h"

namespace engine {

const std::string& HostObject::className() const {
    // Static, because the returned reference must outlive the call.
    static const std::string none;
    return implementation_ ? implementation_->className() : none;
}

std::string HostObject::callName(const std::string& method) const {
    return (implementation_ ? implementation_->className() : "null object") + "." + method;
}

HostValue HostObject::invoke(const std::string& method, HostArgs args) const {
    if (!implementation_) throw HostError("host call " + callName(method) + " on a null host object");
    return detail::runHostCall(callName(method), [&] { return implementation_->call(method, args); });
}

}  // namespace engine
