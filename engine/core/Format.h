#pragma once
// Positional text formatting with "{0}", "{1}", ... placeholders, the style
// the game's log texts are written in. Arguments are streamed with <<.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
std::string formatPositional(std::string_view pattern, const std::vector<std::string>& args);

template <class T>
std::string toText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
}  // namespace detail

// format("{0}-{1}", "a", 2) == "a-2"; bools are written True / False.
template <class... Args>
std::string format(std::string_view pattern, const Args&... args) {
    return detail::formatPositional(pattern, {detail::toText(args)...});
}

}  // namespace engine
