#include "engine/assets/EnumRegistry.h"

#include <unordered_map>

#include "engine/assets/FieldCodec.h"
#include "engine/core/EngineContext.h"

namespace engine {
namespace {

struct EnumType {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> members;
};

struct EnumTypes {
    std::unordered_map<std::type_index, EnumType> table;
};

std::unordered_map<std::type_index, EnumType>& enums() { return context().part<EnumTypes>().table; }

}  // namespace

void EnumRegistry::addValues(std::type_index type, std::string typeName,
                             std::vector<std::pair<std::string, int64_t>> values) {
    // Replaces the type's whole member list, so a repeated registration does not merge with the
    // earlier one.
    enums()[type] = EnumType{std::move(typeName), std::move(values)};
}

FieldResult EnumRegistry::read(std::type_index type, const nlohmann::json& value, int64_t& out) {
    auto it = enums().find(type);
    if (it == enums().end()) return fieldError("the enumeration type of this field is not registered");
    const EnumType& e = it->second;
    // Numbers are taken as they are, without a look at the member list.
    if (value.is_number_integer()) {
        out = value.get<int64_t>();
        return std::nullopt;
    }
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        // The comparison is exact, including case.
        for (const auto& [member, number] : e.members) {
            if (member == name) {
                out = number;
                return std::nullopt;
            }
        }
        return fieldError("'" + name + "' is no member of " + e.name);
    }
    return detail::expected(("a member name of " + e.name).c_str(), value);
}

std::string EnumRegistry::memberName(std::type_index type, int64_t value) {
    auto it = enums().find(type);
    if (it == enums().end()) return {};
    // When two members share a number, the one registered first supplies the name.
    for (const auto& [member, number] : it->second.members) {
        if (number == value) return member;
    }
    return {};
}

}  // namespace engine
