#pragma once
// The base of a game object that implements a host interface by name
// ("com.ad.AdEventInterface"). The derived class binds its methods by name in
// its constructor; the host calls invoke with the method name and arguments,
// which are checked against the bound method's parameter types.
//
//   class AdEventInterface : public engine::HostProxy {
//   public:
//       AdEventInterface() : HostProxy("com.ad.AdEventInterface") {
//           bind("onAdLoad", &AdEventInterface::onAdLoad);
//       }
//       void onAdLoad(const std::string& adType, const std::string& adSpot);
//   };
//
// Proxies travel to the host as std::shared_ptr, so the host may keep them.
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/platform/HostValue.h"

namespace engine {

class HostProxy {
public:
    explicit HostProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~HostProxy() = default;
    HostProxy(const HostProxy&) = delete;
    HostProxy& operator=(const HostProxy&) = delete;

    const std::string& interfaceName() const { return interfaceName_; }
    bool hasMethod(const std::string& method) const { return methods_.contains(method); }

    // Called by the host. An unknown method or arguments that do not fit
    // raise HostError; what the bound method throws reaches the host as is.
    HostValue invoke(const std::string& method, HostArgs args);

protected:
    using Method = std::function<HostValue(HostArgs)>;

    // A method that takes the raw arguments.
    void bind(const std::string& method, Method body) { methods_[method] = std::move(body); }

    // A member function whose parameters and result are host value types.
    template <class Derived, class R, class... Params>
    void bind(const std::string& method, R (Derived::*member)(Params...)) {
        static_assert(std::is_base_of_v<HostProxy, Derived>);
        Derived* self = static_cast<Derived*>(this);
        bind(method, [this, self, member, method](HostArgs args) -> HostValue {
            checkArgumentCount(method, args.size(), sizeof...(Params));
            auto run = [&]<size_t... I>(std::index_sequence<I...>) {
                return (self->*member)(argument<std::remove_cvref_t<Params>>(method, args, I)...);
            };
            if constexpr (std::is_void_v<R>) {
                run(std::index_sequence_for<Params...>{});
                return HostValue();
            } else {
                return HostValue(run(std::index_sequence_for<Params...>{}));
            }
        });
    }

private:
    void checkArgumentCount(const std::string& method, size_t given, size_t wanted) const;
    [[noreturn]] void badArgument(const std::string& method, size_t index, const HostError& error) const;

    template <class T>
    T argument(const std::string& method, HostArgs args, size_t index) const {
        try {
            return args[index].as<T>();
        } catch (const HostError& error) {
            badArgument(method, index, error);
        }
    }

    std::string interfaceName_;
    std::map<std::string, Method> methods_;
};

}  // namespace engine
