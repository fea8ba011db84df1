#pragma once
// Reading one field value from JSON and copying it between live objects, for
// every field type components, data assets and records may have. The
// accepted forms are listed in docs/asset-formats.md.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/EnumRegistry.h"
#include "engine/assets/FieldError.h"
#include "engine/assets/ObjectRemap.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// Records (plain structs with a field table) live in RecordRegistry; these
// reach it without this header depending on the registry.
FieldResult readRecord(std::type_index type, const nlohmann::json& value, void* record, const ReadContext& context);
// Both pointers are untyped and must point at records of the given type.
void copyRecord(std::type_index type, const void* from, void* to, const ObjectRemap& remap);
// The registered name of a component type, for messages.
std::string componentTypeName(std::type_index type);

namespace detail {

// Detects std::vector with whatever element and allocator type, so that lists get a branch of
// their own ahead of the record case.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Yields T for Handle<T> and void for other types. isHandle tests for that void, and the handle
// branches use the result to tell assets, objects and components apart.
template <class T>
struct HandleTarget {
    using type = void;
};
template <class T>
struct HandleTarget<Handle<T>> {
    using type = T;
};
template <class T>
constexpr bool isHandle = !std::is_void_v<typename HandleTarget<T>::type>;

// The value as the file wrote it, shortened, for messages.
std::string quote(const nlohmann::json& value);
FieldResult expected(const char* what, const nlohmann::json& value);
// out must have room for count floats.
FieldResult readFloats(const nlohmann::json& value, float* out, int count);
FieldResult readColor(const nlohmann::json& value, Color& out);
std::string indexText(size_t index);  // "[index]"

}  // namespace detail

// The numbers a field accepts (every component of a vector), where its
// meaning stops at a bound: a radius is never negative, an axis is 0, 1 or 2.
struct NumberRange {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool lowExcluded = false;

    bool contains(double value) const { return (lowExcluded ? value > low : value >= low) && value <= high; }
    // "at least 0", "more than 0", "0 to 2".
    std::string text() const;
};
constexpr NumberRange atLeast(double low) { return {low}; }
constexpr NumberRange above(double low) { return {low, std::numeric_limits<double>::infinity(), true}; }
constexpr NumberRange between(double low, double high) { return {low, high}; }

// Whether a number, or every component of a vector, lies in the range.
template <class T>
bool inRange(const T& value, const NumberRange& range) {
    if constexpr (std::is_arithmetic_v<T>) {
        return range.contains(double(value));
    } else {
        for (int i = 0; i < T::length(); ++i) {
            if (!range.contains(double(value[i]))) return false;
        }
        return true;
    }
}

template <class T>
FieldResult readValue(const nlohmann::json& value, T& out, const ReadContext& context) {
    using namespace detail;
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return expected("true or false", value);
        out = value.get<bool>();
    } else if constexpr (std::is_same_v<T, int>) {
        if (!value.is_number_integer()) return expected("a whole number", value);
        const int64_t v = value.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ||
            (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))) {
            return fieldError("number out of range: " + quote(value));
        }
        out = int(v);
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        if (!value.is_number()) return expected("a number", value);
        // Too large for the field: it would be read as infinity.
        if (!std::isfinite(value.get<T>())) return fieldError("number out of range: " + quote(value));
        out = value.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) return expected("a text", value);
        out = value.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
        return readFloats(value, &out[0], T::length());
    } else if constexpr (std::is_same_v<T, Quat>) {
        Vec3 degrees;
        if (auto error = readFloats(value, &degrees[0], 3)) return error;
        out = quatFromEuler(degrees);
    } else if constexpr (std::is_same_v<T, Color>) {
        return readColor(value, out);
    } else if constexpr (std::is_enum_v<T>) {
        int64_t v = 0;
        if (auto error = EnumRegistry::read(typeid(T), value, v)) return error;
        out = T(v);
    } else if constexpr (isHandle<T>) {
        using Target = typename HandleTarget<T>::type;
        if (value.is_null()) {
            out = nullptr;
            return std::nullopt;
        }
        if (!value.is_string()) {
            return expected(std::is_base_of_v<Asset, Target> ? "a resource path or null" : "an object path or null",
                            value);
        }
        const std::string path = value.get<std::string>();
        if (path.empty()) {
            out = nullptr;
        } else if constexpr (std::is_base_of_v<Asset, Target>) {
            if (!context.loadsAssets()) return std::nullopt;
            out = Resources::load<Target>(path);
            if (!out) return fieldError("no asset '" + path + "' of the field's type");
        } else {
            static_assert(std::is_same_v<Target, GameObject> || std::is_base_of_v<Component, Target>,
                          "Handle fields refer to objects, components or assets");
            GameObject* object = nullptr;
            if (auto error = context.findObject(path, object)) return error;
            if constexpr (std::is_same_v<Target, GameObject>) {
                out = object;
            } else if (object) {
                Target* component = object->getComponent<Target>();
                if (!component) return fieldError("no " + componentTypeName(typeid(Target)) + " on '" + path + "'");
                out = component;
            }
        }
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) return expected("a list", value);
        T values;
        values.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            // Read into a local: std::vector<bool> has no element references.
            typename T::value_type element{};
            if (auto error = readValue(value[i], element, context)) {
                error->where.insert(0, indexText(i));
                return error;
            }
            values.push_back(std::move(element));
        }
        out = std::move(values);
    } else {
        static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                      "unsupported field type: records must be default-constructible structs");
        return readRecord(typeid(T), value, &out, context);
    }
    return std::nullopt;
}

template <class T>
void copyValue(const T& from, T& to, const ObjectRemap& remap) {
    using namespace detail;
    if constexpr (isHandle<T>) {
        using Target = typename HandleTarget<T>::type;
        // The remap only ever maps an object to a copy of the same type.
        Object* original = from.get();
        // A null handle stays null without asking the remap. static_cast makes no run-time check,
        // so the matching type has to be guaranteed by the remap.
        to = original ? static_cast<Target*>(remap.map(original)) : nullptr;
    } else if constexpr (IsVector<T>::value) {
        if constexpr (std::is_same_v<typename T::value_type, bool>) {
            to = from;  // std::vector<bool> has no element references
        } else {
            // Surplus elements in the target are dropped. Copying one by one lets handles in the
            // list go through the remap, where a plain assignment would leave them on the
            // originals.
            to.resize(from.size());
            for (size_t i = 0; i < from.size(); ++i) copyValue(from[i], to[i], remap);
        }
    } else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string> && !std::is_same_v<T, Color> &&
                         !std::is_same_v<T, Vec2> && !std::is_same_v<T, Vec3> && !std::is_same_v<T, Vec4> &&
                         !std::is_same_v<T, Quat>) {
        // The assignment comes first because it also carries over members that have no registered
        // field. It copies handles unchanged, and doing it after copyRecord would overwrite the
        // remapped ones.
        to = from;
        copyRecord(typeid(T), &from, &to, remap);
    } else {
        to = from;
    }
}

}  // namespace engine
