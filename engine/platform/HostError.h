#pragma once
// A host call that failed: an unknown class, method or field, a host that
// threw, arguments or a result of the wrong type. Game code catches it where
// a host call is guarded and logs what().
#include <stdexcept>

namespace engine {

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
