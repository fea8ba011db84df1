#pragma once
// Enumerations that asset files write by member name ("VIVO"), registered
// with their name tables. A file may also give the number itself, since some
// settings legitimately hold values without a member.
#include <cstdint>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/FieldError.h"

namespace engine {

class EnumRegistry {
public:
    template <class E>
    static void add(std::string typeName, std::vector<std::pair<std::string, E>> members) {
        static_assert(std::is_enum_v<E>);
        std::vector<std::pair<std::string, int64_t>> values;
        for (auto& [name, value] : members) values.emplace_back(std::move(name), int64_t(value));
        addValues(typeid(E), std::move(typeName), std::move(values));
    }

    static FieldResult read(std::type_index type, const nlohmann::json& value, int64_t& out);
    // The member name of `value`, or empty when it has none.
    static std::string memberName(std::type_index type, int64_t value);

private:
    static void addValues(std::type_index type, std::string typeName,
                          std::vector<std::pair<std::string, int64_t>> values);
};

}  // namespace engine
