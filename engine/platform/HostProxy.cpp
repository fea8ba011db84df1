/*
 * Finds the function bound under a method name and runs it, and words the errors for calls that do
 * not fit. A bound member function checks its arguments itself, count first and then types; a
 * raw-argument binding gets them unchecked.
 */
#include "engine/platform/HostProxy.h"

#include "engine/core/Format.h"

namespace engine {

HostValue HostProxy::invoke(const std::string& method, HostArgs args) {
    auto found = methods_.find(method);
    if (found == methods_.end()) {
        throw HostError(format("host call {0}.{1}: the proxy has no such method", interfaceName_, method));
    }
    return found->second(args);
}

void HostProxy::checkArgumentCount(const std::string& method, size_t given, size_t wanted) const {
    if (given != wanted) {
        throw HostError(
            format("host call {0}.{1}: {2} arguments where {3} were expected", interfaceName_, method, given, wanted));
    }
}

// index counts from 0 and the message from 1, so index 0 is reported as argument 1.
void HostProxy::badArgument(const std::string& method, size_t index, const HostError& error) const {
    throw HostError(format("host call {0}.{1}: argument {2} is {3}", interfaceName_, method, index + 1, error.what()));
}

}  // namespace engine
