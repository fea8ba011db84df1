#pragma once
// What went wrong reading one value of an asset file. `where` is the part of
// the location below the field ("[2]", ".name"), so the caller can prefix the
// file, the object and the field it knows about.
#include <optional>
#include <string>

namespace engine {

struct FieldError {
    std::string where;
    std::string message;
};

using FieldResult = std::optional<FieldError>;

inline FieldResult fieldError(std::string message) { return FieldError{"", std::move(message)}; }

}  // namespace engine
