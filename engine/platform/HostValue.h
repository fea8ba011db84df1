#pragma once
// One argument or result of a host call, typed the way the host sees it:
// nothing, a bool, a 32-bit int, a 32-bit float, a text, a host object or a
// proxy the game implements. Other number types do not convert silently, so
// a call is typed as exactly on the desktop as on the phone.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/platform/HostError.h"

namespace engine {

class HostObject;
class HostObjectImplementation;
class HostProxy;

class HostValue {
public:
    enum class Kind { None, Bool, Int, Float, Text, Object, Proxy };

    HostValue() = default;
    HostValue(bool value) : value_(value) {}
    HostValue(int32_t value) : value_(value) {}
    HostValue(float value) : value_(value) {}
    HostValue(const char* value) : value_(std::string(value)) {}
    HostValue(std::string value) : value_(std::move(value)) {}
    HostValue(std::string_view value) : value_(std::string(value)) {}
    // A null object is the host's null, kind None.
    HostValue(const HostObject& object);
    HostValue(std::shared_ptr<HostProxy> proxy);
    template <class Number>
    requires std::is_arithmetic_v<Number> HostValue(Number)
    = delete;

    Kind kind() const { return Kind(value_.index()); }
    static const char* kindName(Kind kind);

    // Objects and proxies are equal when they are the same object.
    bool operator==(const HostValue&) const = default;

    // Each raises HostError naming both kinds when the value is of another kind.
    bool asBool() const;
    int32_t asInt() const;
    float asFloat() const;
    const std::string& asText() const;
    HostObject asObject() const;  // None gives a null object
    std::shared_ptr<HostProxy> asProxy() const;

    // as<T>() for the types above; T = void only accepts None.
    template <class T>
    T as() const;

private:
    void expect(Kind wanted) const;

    std::variant<std::monostate, bool, int32_t, float, std::string, std::shared_ptr<HostObjectImplementation>,
                 std::shared_ptr<HostProxy>>
        value_;
};

using HostArgs = std::span<const HostValue>;

namespace detail {
// Runs one host call named `call` ("com.ad.AdCall.getInstance"): whatever the
// host throws comes back as a HostError that names the call.
HostValue runHostCall(const std::string& call, const std::function<HostValue()>& run);

template <class R>
R hostResult(const HostValue& result, const std::string& call) {
    try {
        return result.as<R>();
    } catch (const HostError& error) {
        throw HostError("host call " + call + " returned " + error.what());
    }
}
}  // namespace detail

template <class T>
T HostValue::as() const {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_void_v<Plain>) {
        expect(Kind::None);
    } else if constexpr (std::is_same_v<Plain, bool>) {
        return asBool();
    } else if constexpr (std::is_same_v<Plain, int32_t>) {
        return asInt();
    } else if constexpr (std::is_same_v<Plain, float>) {
        return asFloat();
    } else if constexpr (std::is_same_v<Plain, std::string>) {
        return asText();
    } else if constexpr (std::is_same_v<Plain, HostObject>) {
        // HostObject is incomplete here; a call that depends on T is only
        // checked where it is used (clang refuses the plain call at once).
        return std::conditional_t<true, const HostValue*, T>(this)->asObject();
    } else if constexpr (std::is_same_v<Plain, std::shared_ptr<HostProxy>>) {
        return asProxy();
    } else if constexpr (std::is_same_v<Plain, HostValue>) {
        return *this;
    } else {
        static_assert(std::is_void_v<Plain>, "not a type a host call passes");
    }
}

}  // namespace engine
