/*
 * Carries calls between the game and the page's JavaScript as JSON texts. Outward, the installed
 * backend turns a class name into a PageClass, whose calls, like those of a PageObject, encode
 * their arguments, go through ask and decode the answer. Inward, the page calls the exported
 * functions at the end, naming a proxy by the id it was given when encoded. The proxy table is the
 * shared state behind both directions: encodeValue adds to it, decodeValue and cinch_proxy_invoke
 * look ids up, and cinch_proxy_release takes them out.
 */
#include "engine/platform/WebHostBackend.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HostClassImplementation.h"
#include "engine/platform/HostObject.h"
#include "engine/platform/HostObjectImplementation.h"
#include "engine/platform/HostProxy.h"
#include "engine/platform/HostRegistry.h"

// One request to the page, one answer back: both JSON texts; the answer is
// {"value": V} or {"error": "why"}. The page allocates the answer with malloc.
EM_JS(char*, cinch_host_request, (const char* request),
      { return allocateUTF8(Module.cinchBridge.request(UTF8ToString(request))); });

namespace engine {
namespace {

using Json = nlohmann::json;

// The game's proxies that the page holds, by the id the page knows them by.
struct ProxyTable {
    // Owns a share of each proxy, which keeps it alive while the page may still call it. That also
    // keeps the raw addresses in idOf valid; both maps must change together.
    std::map<int, std::shared_ptr<HostProxy>> byId;
    std::map<const HostProxy*, int> idOf;
    int next = 1;

    // Sending the same proxy twice gives the same id: the first proxy gets 1 both times, the next
    // one 2. Ids are not reused after release, so a stale id finds nothing instead of another
    // proxy.
    int add(const std::shared_ptr<HostProxy>& proxy) {
        if (auto found = idOf.find(proxy.get()); found != idOf.end()) return found->second;
        const int id = next++;
        byId[id] = proxy;
        idOf[proxy.get()] = id;
        return id;
    }
    void release(int id) {
        auto found = byId.find(id);
        if (found == byId.end()) return;
        // idOf goes first because its key is read through the entry that the next line destroys.
        idOf.erase(found->second.get());
        byId.erase(found);
    }
};

ProxyTable& proxies() {
    static ProxyTable table;
    return table;
}

Json ask(const Json& request) {
    char* answerText = cinch_host_request(request.dump().c_str());
    // With exceptions off, bad JSON comes back as a discarded value, so the answer's memory is
    // freed before anything below throws.
    Json answer = Json::parse(answerText, nullptr, false);
    std::free(answerText);
    if (answer.is_discarded() || !answer.is_object()) throw std::runtime_error("the page answered no JSON object");
    if (answer.contains("error"))
        throw std::runtime_error(answer["error"].is_string() ? answer["error"].get<std::string>()
                                                             : answer["error"].dump());
    // An answer without "value" reads as null, which decodeValue turns into an empty HostValue.
    return answer.value("value", Json());
}

// Values cross as tagged JSON; the forms are defined below the classes
// whose objects they carry.
Json encodeValue(const HostValue& value);
HostValue decodeValue(const Json& json);

Json encodeArguments(HostArgs values) {
    Json array = Json::array();
    for (const HostValue& value : values) array.push_back(encodeValue(value));
    return array;
}

// A host object that lives in the page, known here by its id there.
class PageObject : public HostObjectImplementation {
public:
    PageObject(int id, std::string className) : HostObjectImplementation(std::move(className)), id_(id) {}
    ~PageObject() override {
        try {
            // Sent when the last holder of this object lets go. An exception leaving a destructor
            // would end the program, hence the catch.
            ask({{"op", "release"}, {"object", id_}});
        } catch (const std::exception&) {
            // The page is going away with its objects.
        }
    }

    int id() const { return id_; }

    HostValue call(const std::string& method, HostArgs args) override {
        // Arguments are encoded before the request is sent, so one that cannot cross throws
        // without the page seeing the call.
        return decodeValue(ask({{"op", "call"}, {"object", id_}, {"member", method}, {"args", encodeArguments(args)}}));
    }

private:
    int id_;
};

class PageClass : public HostClassImplementation {
public:
    explicit PageClass(std::string name) : name_(std::move(name)) {}

    HostValue callStatic(const std::string& method, HostArgs args) override {
        return decodeValue(
            ask({{"op", "callStatic"}, {"class", name_}, {"member", method}, {"args", encodeArguments(args)}}));
    }
    HostValue getStatic(const std::string& field) override {
        return decodeValue(ask({{"op", "getStatic"}, {"class", name_}, {"member", field}}));
    }

private:
    std::string name_;
};

// Gives None as null and the rest as an object whose one-letter tag names the kind: the int 7
// becomes {"i": 7}. Encoding a proxy also registers it, so it lives on until the page releases its
// id.
Json encodeValue(const HostValue& value) {
    using Kind = HostValue::Kind;
    switch (value.kind()) {
        case Kind::None: return nullptr;
        case Kind::Bool: return {{"b", value.asBool()}};
        case Kind::Int: return {{"i", value.asInt()}};
        case Kind::Float: return {{"f", value.asFloat()}};
        case Kind::Text: return {{"t", value.asText()}};
        case Kind::Object: {
            auto* object = dynamic_cast<PageObject*>(value.asObject().implementation().get());
            // An object of another implementation has no id the page would know, so it is refused.
            if (!object) throw HostError("an object of " + value.asObject().className() + " does not live in the page");
            return {{"o", object->id()}};
        }
        case Kind::Proxy: {
            const std::shared_ptr<HostProxy> proxy = value.asProxy();
            return {{"p", proxies().add(proxy)}, {"interface", proxy->interfaceName()}};
        }
    }
    return nullptr;
}

// Tags are tried in order, and one whose value has the wrong type is passed over, ending in the
// error below if nothing else fits.
HostValue decodeValue(const Json& json) {
    if (json.is_null()) return {};
    if (!json.is_object() || json.size() < 1) throw HostError("the page sent a value of no known form: " + json.dump());
    if (auto b = json.find("b"); b != json.end() && b->is_boolean()) return b->get<bool>();
    if (auto i = json.find("i"); i != json.end() && i->is_number_integer()) {
        const int64_t number = i->get<int64_t>();
        // 2147483647 passes, 2147483648 throws instead of wrapping to a negative number.
        if (number < INT32_MIN || number > INT32_MAX)
            throw HostError("the page sent an int out of range: " + i->dump());
        return int32_t(number);
    }
    // Whole numbers are accepted too, because JavaScript writes 3.0 as 3.
    if (auto f = json.find("f"); f != json.end() && f->is_number()) return f->get<float>();
    if (auto t = json.find("t"); t != json.end() && t->is_string()) return t->get<std::string>();
    if (auto o = json.find("o"); o != json.end() && o->is_number_integer()) {
        // Each decoded reference gets its own PageObject, so an id received twice leads to two
        // release requests.
        return HostObject(std::make_shared<PageObject>(o->get<int>(), json.value("class", std::string("object"))));
    }
    if (auto p = json.find("p"); p != json.end() && p->is_number_integer()) {
        auto found = proxies().byId.find(p->get<int>());
        if (found == proxies().byId.end()) throw HostError("the page sent a proxy the game no longer has");
        // The page gets to hand back the game's own proxy, not a wrapper around it.
        return found->second;
    }
    throw HostError("the page sent a value of no known form: " + json.dump());
}

// The copy ends in a zero byte for the page to find its end; the JSON passed in has any zero
// characters escaped, so none cuts it short.
char* copyOut(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = '\0';
    return out;
}

}  // namespace

void WebHostBackend::install() {
    HostRegistry::setBackend([](const std::string& className) -> std::shared_ptr<HostClassImplementation> {
        try {
            if (decodeValue(ask({{"op", "hasClass"}, {"class", className}})).asBool())
                return std::make_shared<PageClass>(className);
        } catch (const std::exception& error) {
            // A failed question is logged and then looks to the registry like a class the page
            // does not have.
            Log::error("[host] the page's registry could not be asked for " + className + ": " + error.what());
        }
        return nullptr;
    });
}

}  // namespace engine

// What the page calls: a method of one of the game's proxies, and a message
// to a scene object by name. Both answer with malloc'd JSON the page frees.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* cinch_proxy_invoke(int id, const char* method, const char* argumentsJson) {
    using engine::Json;
    try {
        auto found = engine::proxies().byId.find(id);
        if (found == engine::proxies().byId.end()) throw engine::HostError("the game no longer has this proxy");
        const Json parsed = Json::parse(argumentsJson, nullptr, false);
        if (!parsed.is_array())
            throw engine::HostError(std::string("arguments that are no JSON array: ") + argumentsJson);
        std::vector<engine::HostValue> arguments;
        // All arguments are decoded before the call, so a bad one means the method does not run.
        for (const Json& argument : parsed) arguments.push_back(engine::decodeValue(argument));
        // This copy keeps the proxy alive if the page releases its id while the method is running.
        const std::shared_ptr<engine::HostProxy> proxy = found->second;
        const engine::HostValue result = proxy->invoke(method, arguments);
        return engine::copyOut(Json{{"value", engine::encodeValue(result)}}.dump());
    } catch (const std::exception& error) {
        // Failures travel back as an error answer, so no C++ exception crosses into JavaScript.
        return engine::copyOut(Json{{"error", error.what()}}.dump());
    }
}

EMSCRIPTEN_KEEPALIVE void cinch_proxy_release(int id) { engine::proxies().release(id); }

// True when an active object of that name took the message.
EMSCRIPTEN_KEEPALIVE int cinch_send_message(const char* objectName, const char* method, const char* argument) {
    try {
        return engine::sendMessage(objectName, method, argument) ? 1 : 0;
    } catch (const std::exception& error) {
        // The page gets 0 here as well as when no object took the message; the log tells the two
        // apart.
        engine::Log::error(std::string("[host] the message ") + method + " to " + objectName +
                           " failed: " + error.what());
        return 0;
    }
}
}
