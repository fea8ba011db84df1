/*
 * Carries single values between game and host and reads them back by kind: the typed readers check
 * the kind before touching the variant, and numbers are not converted, so an int read as a float
 * throws. Calls to the host go through runHostCall, which makes their failures surface as
 * HostError.
 */
#include "engine/platform/HostValue.h"

#include "engine/core/Format.h"
#include "engine/platform/HostObject.h"

namespace engine {

// A null handle stores no pointer, so the value does not become an object that fails only when
// used.
HostValue::HostValue(const HostObject& object) {
    if (object) value_ = object.implementation();
}

HostValue::HostValue(std::shared_ptr<HostProxy> proxy) {
    if (proxy) value_ = std::move(proxy);
}

const char* HostValue::kindName(Kind kind) {
    switch (kind) {
        case Kind::None: return "none";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::Text: return "text";
        case Kind::Object: return "object";
        case Kind::Proxy: return "proxy";
    }
    return "?";
}

// The actual kind comes first, as in "text where int was expected"; HostProxy puts the argument
// number in front of it.
void HostValue::expect(Kind wanted) const {
    if (kind() != wanted) {
        throw HostError(format("{0} where {1} was expected", kindName(kind()), kindName(wanted)));
    }
}

bool HostValue::asBool() const {
    expect(Kind::Bool);
    return std::get<bool>(value_);
}

int32_t HostValue::asInt() const {
    expect(Kind::Int);
    return std::get<int32_t>(value_);
}

float HostValue::asFloat() const {
    expect(Kind::Float);
    return std::get<float>(value_);
}

const std::string& HostValue::asText() const {
    expect(Kind::Text);
    return std::get<std::string>(value_);
}

HostObject HostValue::asObject() const {
    // None stands for a null object, so it gives a null handle instead of an error.
    if (kind() == Kind::None) return HostObject();
    expect(Kind::Object);
    return HostObject(std::get<std::shared_ptr<HostObjectImplementation>>(value_));
}

// Unlike asObject, this refuses None.
std::shared_ptr<HostProxy> HostValue::asProxy() const {
    expect(Kind::Proxy);
    return std::get<std::shared_ptr<HostProxy>>(value_);
}

namespace detail {

// A HostError from inside is wrapped too, as it derives from std::exception: "no such method"
// becomes "host call Name.method failed: no such method".
HostValue runHostCall(const std::string& call, const std::function<HostValue()>& run) {
    try {
        return run();
    } catch (const std::exception& error) {
        throw HostError(format("host call {0} failed: {1}", call, error.what()));
    } catch (...) {
        throw HostError(format("host call {0} failed: the host threw a non-standard exception", call));
    }
}

}  // namespace detail
}  // namespace engine
