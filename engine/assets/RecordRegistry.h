#pragma once
// Value records: plain structs that appear inside other fields (the entries
// of a level list), each with its own field table. A record is written as a
// JSON object of its fields.
#include <string>
#include <typeindex>

#include "engine/assets/FieldTable.h"

namespace engine {

class RecordRegistry {
public:
    // Registering a type again replaces its fields, so registration
    // functions may run more than once.
    template <class T>
    static FieldBinder<T> add(std::string name) {
        static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>);
        return FieldBinder<T>(table(typeid(T), std::move(name)));
    }

private:
    friend FieldResult readRecord(std::type_index, const nlohmann::json&, void*, const ReadContext&);
    friend void copyRecord(std::type_index, const void*, void*, const ObjectRemap&);
    static FieldTable& table(std::type_index type, std::string name);
};

}  // namespace engine
