#pragma once
// A configuration value that cannot be used: an ad table cell or a host
// message that names no member, a host setting that is no boolean or number.
// It ends the operation that needed the value.
#include <stdexcept>

class ConfigValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
