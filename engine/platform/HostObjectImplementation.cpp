/*
 * The default throws, so a method without an override cannot be mistaken for one that returned
 * nothing.
 */
#include "engine/platform/HostObjectImplementation.h"

namespace engine {

HostValue HostObjectImplementation::call(const std::string&, HostArgs) { throw HostError("no such method"); }

}  // namespace engine
