/*
 * Both defaults throw HostError, so a static access that a class does not override fails instead
 * of passing for an empty result.
 */
#include "engine/platform/HostClassImplementation.h"

namespace engine {

HostValue HostClassImplementation::callStatic(const std::string&, HostArgs) {
    throw HostError("no such static method");
}

HostValue HostClassImplementation::getStatic(const std::string&) { throw HostError("no such static field"); }

}  // namespace engine
