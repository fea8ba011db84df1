/*
 * Keeps one field table per record struct, keyed by its C++ type, so that a struct inside another
 * field can be read from JSON or copied by type alone. RecordRegistry::table hands out the entry
 * to fill, and readRecord and copyRecord look it up later.
 */
#include "engine/assets/RecordRegistry.h"

#include <unordered_map>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

struct RecordType {
    std::string name;
    FieldTable fields;
};

struct RecordTypes {
    std::unordered_map<std::type_index, RecordType> table;
};

std::unordered_map<std::type_index, RecordType>& records() { return context().part<RecordTypes>().table; }

}  // namespace

FieldTable& RecordRegistry::table(std::type_index type, std::string name) {
    RecordType& record = records()[type];
    record.name = std::move(name);
    record.fields.clear();
    return record.fields;
}

FieldResult readRecord(std::type_index type, const nlohmann::json& value, void* record, const ReadContext& context) {
    auto it = records().find(type);
    if (it == records().end()) return fieldError("the record type of this field is not registered");
    std::vector<FieldError> errors;
    it->second.fields.read(record, value, context, errors);
    if (errors.empty()) return std::nullopt;
    // A FieldResult carries one error, so only the first is passed on.
    return errors.front();
}

// An unregistered type leaves `to` untouched.
void copyRecord(std::type_index type, const void* from, void* to, const ObjectRemap& remap) {
    auto it = records().find(type);
    if (it != records().end()) it->second.fields.copy(from, to, remap);
}

}  // namespace engine
