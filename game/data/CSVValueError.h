#pragma once
// Raised when a table cell holds text that is not the number or bool asked
// for: a broken configuration value ends the operation that needed it.
#include <stdexcept>
#include <string>

class CSVValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
