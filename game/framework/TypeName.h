#pragma once
// The full name of T ("AdManager"; with its namespace, if any), used where a type's name travels
// as text: singleton object names, pool keys.
#include <string>
#include <string_view>

template <class T>
std::string TypeName() {
    // __PRETTY_FUNCTION__ reads "... [with T = AdManager; ...]".
    std::string_view pretty = __PRETTY_FUNCTION__;
    const std::string_view marker = "T = ";
    size_t begin = pretty.find(marker) + marker.size();
    size_t end = pretty.find_first_of(";]", begin);
    return std::string(pretty.substr(begin, end - begin));
}
