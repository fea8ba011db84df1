#include "engine/assets/FieldTable.h"

namespace engine {

void FieldTable::add(Field field) {
    for (Field& existing : fields_) {
        if (existing.name == field.name) {
            // Replacing in place keeps the field's position in the list.
            existing = std::move(field);
            return;
        }
    }
    fields_.push_back(std::move(field));
}

const FieldTable::Field* FieldTable::find(std::string_view name) const {
    for (const Field& field : fields_) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

void FieldTable::forEachMember(const nlohmann::json& values, std::vector<FieldError>& errors,
                               const std::function<FieldResult(const Field&, const nlohmann::json&)>& visit) const {
    if (!values.is_object()) {
        errors.push_back({"", "expected an object of fields, got " + detail::quote(values)});
        return;
    }
    for (const auto& [name, value] : values.items()) {
        const Field* field = find(name);
        if (!field) {
            errors.push_back({"." + name, "no such field"});
            continue;
        }
        if (auto error = visit(*field, value)) {
            // Puts the field name ahead of the location found below it: "[2]" under "points"
            // becomes ".points[2]".
            error->where = "." + name + error->where;
            errors.push_back(std::move(*error));
        }
    }
}

void FieldTable::read(void* owner, const nlohmann::json& values, const ReadContext& context,
                      std::vector<FieldError>& errors) const {
    forEachMember(values, errors,
                  [&](const Field& field, const nlohmann::json& value) { return field.read(owner, value, context); });
}

void FieldTable::check(const nlohmann::json& values, const ReadContext& context,
                       std::vector<FieldError>& errors) const {
    forEachMember(values, errors,
                  [&](const Field& field, const nlohmann::json& value) { return field.check(value, context); });
}

void FieldTable::copy(const void* from, void* to, const ObjectRemap& remap) const {
    // Fields are copied in registration order, and members without a registered field are not
    // touched.
    for (const Field& field : fields_) field.copy(from, to, remap);
}

}  // namespace engine
