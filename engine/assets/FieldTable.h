#pragma once
// The serialised fields of one type (a component, a data asset or a record):
// how each is read from an asset file and copied between live objects. The
// table works on untyped owners; FieldBinder<T> fills it from member pointers,
// so every owner pointer handed in must point at a T.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"

namespace engine {

class FieldTable {
public:
    struct Field {
        std::string name;
        std::function<FieldResult(void* owner, const nlohmann::json& value, const ReadContext& context)> read;
        // Reads into a scratch value: validates a file before any owner exists.
        std::function<FieldResult(const nlohmann::json& value, const ReadContext& context)> check;
        std::function<void(const void* from, void* to, const ObjectRemap& remap)> copy;
    };

    // A second field of the same name replaces the first.
    void add(Field field);
    void clear() { fields_.clear(); }
    const Field* find(std::string_view name) const;
    const std::vector<Field>& fields() const { return fields_; }

    // Reads every member of `values` (a JSON object) into `owner`; members the
    // file leaves out keep the owner's values. Each failure is appended to
    // `errors`, with `where` starting at ".field" (or "" when `values` is no
    // object), and the other members are still read.
    void read(void* owner, const nlohmann::json& values, const ReadContext& context,
              std::vector<FieldError>& errors) const;
    // The same checks without an owner.
    void check(const nlohmann::json& values, const ReadContext& context, std::vector<FieldError>& errors) const;
    void copy(const void* from, void* to, const ObjectRemap& remap) const;

private:
    void forEachMember(const nlohmann::json& values, std::vector<FieldError>& errors,
                       const std::function<FieldResult(const Field&, const nlohmann::json&)>& visit) const;
    std::vector<Field> fields_;
};

// Registration: Registry::add<T>("Name").field("speed", &T::speed)...
template <class T>
class FieldBinder {
public:
    explicit FieldBinder(FieldTable& table) : table_(table) {}

    // `member` may belong to a base class of T (fields a panel base declares).
    template <class F, class C>
    FieldBinder& field(std::string name, F C::*member) {
        return add(std::move(name), member, [](const nlohmann::json& value, F& out, const ReadContext& context) {
            return readValue(value, out, context);
        });
    }

    // A number field (or a vector's components) that the file must keep within `range`.
    template <class F, class C>
    FieldBinder& field(std::string name, F C::*member, NumberRange range) {
        return add(std::move(name), member, [range](const nlohmann::json& value, F& out, const ReadContext& context) {
            F scratch{};
            if (auto error = readValue(value, scratch, context)) return error;
            if (!inRange(scratch, range)) {
                return fieldError("number out of range: " + detail::quote(value) + " (" + range.text() + ")");
            }
            out = scratch;
            return FieldResult();
        });
    }

private:
    // `read` fills a value of the member's type from the file's.
    template <class F, class C, class Read>
    FieldBinder& add(std::string name, F C::*member, Read read) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
        table_.add({std::move(name),
                    [member, read](void* owner, const nlohmann::json& value, const ReadContext& context) {
                        return read(value, static_cast<T*>(owner)->*member, context);
                    },
                    [read](const nlohmann::json& value, const ReadContext& context) {
                        F scratch{};
                        return read(value, scratch, context);
                    },
                    [member](const void* from, void* to, const ObjectRemap& remap) {
                        copyValue(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, remap);
                    }});
        return *this;
    }

    FieldTable& table_;
};

}  // namespace engine
